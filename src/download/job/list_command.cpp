#include "download/job/list_command.h"

namespace zv::job {

void add_list_arguments(platform::Command& command, std::span<const std::string> more_links,
                        unsigned first_item) {
    std::vector<std::string>& arguments = command.arguments;
    if (first_item > 1 && arguments.size() >= 2) {
        const auto before_links = arguments.end() - 2;
        arguments.insert(before_links, {"--playlist-items", std::to_string(first_item) + ":"});
    }
    arguments.insert(arguments.end(), more_links.begin(), more_links.end());
}

}  // namespace zv::job
