#include "platform/unexpanded_path.h"

namespace zv::platform {

std::optional<std::string> unexpanded_path_text(std::string_view path_text) {
    if (path_text.starts_with('~'))
        return std::nullopt;
    // ntpath.expandvars reads "$$" as '$' and "%%" as '%', and copies a part from one single
    // quote to the next (or to the end) with both quotes as it is, escapes and all.
    std::string text;
    text.reserve(path_text.size() + 8);
    for (std::size_t at = 0; at < path_text.size();) {
        const char c = path_text[at];
        if (c == '\'') {
            const std::size_t closing = path_text.find('\'', at + 1);
            const std::size_t end =
                closing == std::string_view::npos ? path_text.size() : closing + 1;
            text.append(path_text.substr(at, end - at));
            at = end;
            continue;
        }
        if (c == '$' || c == '%')
            text += c;
        text += c;
        ++at;
    }
    return text;
}

}  // namespace zv::platform
