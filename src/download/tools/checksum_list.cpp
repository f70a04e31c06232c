#include "download/tools/checksum_list.h"

#include <algorithm>
#include <cctype>

namespace zv::tools {
namespace {

constexpr size_t kDigestDigits = 64;

// The hash of one line when the line names `name`.
std::optional<std::string> checksum_of_line(std::string_view line, std::string_view name) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.size() <= kDigestDigits)
        return std::nullopt;
    std::string hash(line.substr(0, kDigestDigits));
    if (!std::all_of(hash.begin(), hash.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return std::nullopt;
    std::string_view rest = line.substr(kDigestDigits);
    const size_t blanks = rest.find_first_not_of(" \t");
    if (blanks == 0 || blanks == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(blanks);
    if (rest.starts_with('*'))
        rest.remove_prefix(1);
    if (rest != name)
        return std::nullopt;
    std::transform(hash.begin(), hash.end(), hash.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hash;
}

}  // namespace

std::optional<std::string> find_checksum(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const size_t end = list.find('\n');
        if (auto hash = checksum_of_line(list.substr(0, end), name))
            return hash;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace zv::tools
