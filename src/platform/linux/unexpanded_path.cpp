#include "platform/unexpanded_path.h"

namespace zv::platform {

std::optional<std::string> unexpanded_path_text(std::string_view path_text) {
    if (path_text.starts_with('~'))
        return std::nullopt;
    // posixpath.expandvars replaces "$name" and "${name}" for a name of the environment and
    // leaves everything else alone; whether a name is set is the child's environment's to say,
    // so any such form counts.
    for (std::size_t at = path_text.find('$'); at != std::string_view::npos;
         at = path_text.find('$', at + 1)) {
        if (at + 1 == path_text.size())
            break;
        const char next = path_text[at + 1];
        const bool word = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                          (next >= '0' && next <= '9') || next == '_';
        if (word || next == '{')
            return std::nullopt;
    }
    return std::string(path_text);
}

}  // namespace zv::platform
