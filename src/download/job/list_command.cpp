/*
 * Rewrites the tail of a one-link command in place: several links first move to a batch file, then
 * the playlist selection goes in at a spot that depends on whether the link is still there.
 */
#include "download/job/list_command.h"

#include "download/job/ytdlp_command.h"
#include "platform/file_io.h"

namespace zv::job {

Status add_list_arguments(platform::Command& command, std::span<const std::string> links,
                          unsigned first_item, const std::filesystem::path& batch_file,
                          std::span<const unsigned> only) {
    std::vector<std::string>& arguments = command.arguments;
    if (arguments.size() < 2)
        return Ok{};
    if (links.size() > 1) {
        std::string lines;
        for (const std::string& link : links)
            lines += link + "\n";
        if (Status written = platform::write_whole_file(batch_file, lines); !written)
            return written;
        // The first link leaves the command line with the others: yt-dlp takes the file's
        // links before those of its command line.
        arguments.pop_back();
        arguments.insert(arguments.end() - 1,
                         {"--batch-file", ytdlp_path_argument(batch_file, command.working_folder)});
    }
    std::string items;
    for (const unsigned item : only)
        items += (items.empty() ? "" : ",") + std::to_string(item);
    // `only` wins over `first_item`: {2, 4} gives "2,4" whatever `first_item` is; with `only`
    // empty, 3 gives "3:".
    if (items.empty() && first_item > 1)
        items = std::to_string(first_item) + ":";
    if (!items.empty()) {
        // The "--" is last once the link was popped, else last but one; an option placed after it
        // would be read as a link.
        const auto before_links = links.size() > 1 ? arguments.end() - 1 : arguments.end() - 2;
        arguments.insert(before_links, {"--playlist-items", items});
    }
    return Ok{};
}

}  // namespace zv::job
