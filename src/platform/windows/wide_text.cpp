/*
 * Converts between UTF-8 and UTF-16 in single forward passes that never fail: malformed input
 * turns into replacement characters and reading goes on. Code points above U+FFFF become surrogate
 * pairs one way and are joined again the other way.
 */
#include "platform/windows/wide_text.h"

#include <cstdint>

#include "platform/utf8_text.h"

namespace zv::platform::windows {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Above U+FFFF the 20 bits left after subtracting 0x10000 are split in two halves: U+1F600 leaves
// 0xF600, giving 0xD83D and 0xDE00.
void append_utf16(std::wstring& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<wchar_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::wstring wide_from_utf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // A length of 0 marks a byte that can't lead a sequence: a continuation byte, C0 or C1
        // (overlong only), or F5 and above (past U+10FFFF).
        size_t length = 0;
        char32_t c = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1, c = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, c = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, c = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, c = lead & 0x07, smallest = 0x10000;
        }
        // The length is checked against the end first, so the loop below can't read past a
        // truncated sequence.
        bool valid = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (valid && length > 1)
            valid = c >= smallest && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
        if (!valid) {
            out += static_cast<wchar_t>(kReplacement);
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: E2 82 41 gives two U+FFFD, then "A".
            ++i;
            continue;
        }
        append_utf16(out, c);
        i += length;
    }
    return out;
}

std::string utf8_from_wide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = static_cast<std::uint16_t>(wide[i]);
        // A high surrogate is joined only with a low one directly after it; otherwise the next
        // unit is left for its own turn.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size()) {
            const char32_t low = static_cast<std::uint16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                platform::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        platform::append_utf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
    }
    return out;
}

}  // namespace zv::platform::windows
