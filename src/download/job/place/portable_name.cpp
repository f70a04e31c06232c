/*
 * Names are made acceptable to both systems by plain text steps that never touch the disk. A
 * file's name is repaired, stripped of direction controls, checked against the device names and
 * only then shortened. That order matters: an invisible control inside "CON" would hide it from
 * the check, and an added "_" has to count towards the byte limit.
 */
#include "download/job/place/portable_name.h"

#include <array>

#include "platform/path_text.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

// The longest extension kept whole when a file's name is cut: ".mp4", ".webm", ".part".
constexpr std::size_t kExtensionBytes = 16;

// Only ASCII letters change, so the bytes of a superscript digit reach the comparison in
// is_device_name intact.
std::string upper_ascii(std::string_view text) {
    std::string upper;
    for (char c : text)
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

}  // namespace

bool is_bidi_control(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::string without_bidi_controls(std::string_view text) {
    return platform::without_characters(text, is_bidi_control);
}

bool is_device_name(std::string_view name) {
    const std::string upper = upper_ascii(platform::trim_space(name.substr(0, name.find('.'))));
    static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlain)
        if (upper == device)
            return true;
    if (!upper.starts_with("COM") && !upper.starts_with("LPT"))
        return false;
    // "COM1" leaves "1" and is a device; "COM" leaves nothing and "COM10" leaves two digits, so
    // neither is. A superscript digit takes several bytes, hence the whole-string comparisons.
    const std::string_view digit = std::string_view(upper).substr(3);
    // Windows counts the superscript digits as device numbers too.
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\u00B9" ||
           digit == "\u00B2" || digit == "\u00B3";
}

std::string without_device_name(std::string name) {
    if (is_device_name(name))
        name.insert(std::min(name.find('.'), name.size()), "_");
    return name;
}

std::filesystem::path portable_file_name(const std::filesystem::path& name, std::size_t bytes) {
    std::string text = without_device_name(
        without_bidi_controls(platform::decode_utf8_lossy(platform::path_text(name))));
    if (text.size() > bytes) {
        const std::size_t dot = text.rfind('.');
        // A dot in first place starts the name, not an extension.
        const bool has_extension =
            dot != std::string::npos && dot > 0 && text.size() - dot <= kExtensionBytes;
        const std::string extension = has_extension ? text.substr(dot) : std::string();
        // With a limit of 20, a 30-byte name ending in ".webm" keeps 15 bytes before those 5.
        // `bytes` must be no smaller than the extension, as the subtraction is unsigned.
        text = std::string(platform::first_bytes(text.substr(0, text.size() - extension.size()),
                                       bytes - extension.size())) +
               extension;
    }
    return platform::path_from_text(text);
}

}  // namespace zv::job
