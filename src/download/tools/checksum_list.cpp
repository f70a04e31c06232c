/*
 * Finds a file's SHA-256 in published text, either by file name in a list or as the only digest
 * present. Both searches accept hex digits in either case and return them in lower case, so that
 * repeats differing only in case count as equal. Two different candidates give no result, while
 * identical ones are accepted.
 */
#include "download/tools/checksum_list.h"

#include <algorithm>
#include <cctype>

namespace zv::tools {
namespace {

constexpr size_t kDigestDigits = 64;

bool is_hex_digest(std::string_view text) {
    return text.size() == kDigestDigits &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The hash of one line when the line names `name`.
std::optional<std::string> checksum_of_line(std::string_view line, std::string_view name) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    // A line needs something after its 64 digits, so a bare digest names no file and is passed
    // over.
    if (line.size() <= kDigestDigits)
        return std::nullopt;
    const std::string_view hash = line.substr(0, kDigestDigits);
    if (!is_hex_digest(hash))
        return std::nullopt;
    std::string_view rest = line.substr(kDigestDigits);
    const size_t blanks = rest.find_first_not_of(" \t");
    // Zero means a 65th character touches the digest, as in a longer hash; npos means only blanks
    // follow it.
    if (blanks == 0 || blanks == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(blanks);
    if (rest.starts_with('*'))
        rest.remove_prefix(1);
    if (rest != name)
        return std::nullopt;
    return lower_case(hash);
}

}  // namespace

std::optional<std::string> find_checksum(std::string_view list, std::string_view name) {
    std::optional<std::string> found;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        if (auto hash = checksum_of_line(list.substr(0, end), name)) {
            // Two sums for one file vouch for neither: whichever was meant, the other is wrong.
            if (found && *found != *hash)
                return std::nullopt;
            found = std::move(hash);
        }
        // A last line without a line feed stops here; npos + 1 would wrap to 0, remove nothing and
        // repeat the line for ever.
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return found;
}

std::optional<std::string> find_sole_checksum(std::string_view text) {
    std::optional<std::string> found;
    auto is_word = [](unsigned char c) { return std::isalnum(c) != 0; };
    for (auto it = text.begin(); it != text.end();) {
        // Whole runs of letters and digits are taken, so 64 hex digits inside a longer word do not
        // match. At the end of the text the word is empty and is skipped.
        it = std::find_if(it, text.end(), is_word);
        const auto end = std::find_if_not(it, text.end(), is_word);
        const std::string_view word(it, end);
        it = end;
        if (!is_hex_digest(word))
            continue;
        std::string hash = lower_case(word);
        if (found && *found != hash)
            return std::nullopt;
        found = std::move(hash);
    }
    return found;
}

}  // namespace zv::tools
