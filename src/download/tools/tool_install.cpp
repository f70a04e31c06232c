#include "download/tools/tool_install.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "download/shared/data_folders.h"
#include "download/tools/install_lock.h"
#include "download/tools/tool_archive.h"
#include "platform/file_lock.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// The files an installation makes in bin_dir() before its tools are in place: the download's
// partial file and, for an archive, the archive and the tools' unpacking names. Found while no
// installation holds the lock, any of them is what an interrupted one left.
std::vector<fs::path> work_files(const Installation& installation) {
    std::vector<fs::path> files{partial_path(installation.request.destination)};
    if (installation.unpack != nullptr) {
        files.push_back(installation.request.destination);
        const fs::path bin = installation.request.destination.parent_path();
        for (std::string_view tool : installation.tools)
            files.push_back(unpacking_path(bin / tool));
    }
    return files;
}

bool any_exists(const std::vector<fs::path>& files) {
    std::error_code ignored;
    return std::any_of(files.begin(), files.end(),
                       [&](const fs::path& file) { return fs::exists(file, ignored); });
}

// With the lock held: removes what an interrupted installation left. An earlier build of this
// program moved ffmpeg into place before ffprobe, so one stopped in between left ffmpeg alone
// beside its archive; such a lone first tool goes too and is installed again.
void clear_interrupted(const Installation& installation) {
    std::error_code ignored;
    bool left = false;
    for (const fs::path& file : work_files(installation))
        left = fs::remove(file, ignored) || left;
    if (!left)
        return;
    const fs::path bin = installation.request.destination.parent_path();
    const bool complete =
        std::all_of(installation.tools.begin() + 1, installation.tools.end(),
                    [&](std::string_view tool) { return fs::exists(bin / tool, ignored); });
    if (!complete)
        fs::remove(bin / installation.tools.front(), ignored);
}

// The download on this thread, the unpacking of what arrives on another: the archive is read
// once, while the connection brings it, instead of after it.
Status install_arriving(const Installation& installation, const ArchiveTools& wanted,
                        ToolProgress& progress) {
    ArchivePipe body;
    DownloadRequest request = installation.request;
    request.stream = &body;
    const fs::path folder = request.destination.parent_path();
    Status unpacked = Ok{};
    std::thread unpacker([&] { unpacked = unpack_arriving_tools(body, folder, wanted, progress); });
    Status downloaded = download_file(request, progress);
    body.end(downloaded.ok());
    if (downloaded) {
        progress.step({wanted.stage, Detail::Keep, Measure::Unpacking});
    }
    unpacker.join();
    if (!downloaded) {
        remove_unpacked_tools(folder, wanted);
        return downloaded;
    }
    if (!unpacked) {
        // A cancel that came once the whole archive was in: nothing of it may stay behind.
        std::error_code ignored;
        fs::remove(request.destination, ignored);
        return unpacked;
    }
    return place_unpacked_tools(request.destination, wanted);
}

}  // namespace

Result<std::optional<PlacedTool>> find_placed(const Installation& installation,
                                              const ToolSearch& search) {
    auto found = search();
    if (!found)
        return found.failure();
    if (!found.value())
        return std::optional<PlacedTool>();
    // Nothing is cleared in a tools folder that failed its check: it is not ours to tidy.
    if (!folders::trusted_bin_dir() || !any_exists(work_files(installation)))
        return std::optional<PlacedTool>(PlacedTool{std::move(*found.value())});
    // Beside a tool that is there, work files belong to a running installation, or to a stopped
    // one when nobody holds the lock. Only those are cleared; meanwhile the tool is used as
    // found, without a wait.
    auto free = platform::FileLock::try_acquire(install_lock_path());
    if (!free || !free.value())
        return std::optional<PlacedTool>(PlacedTool{std::move(*found.value())});
    return search_again_locked(installation, search);
}

Result<std::optional<PlacedTool>> search_again_locked(const Installation& installation,
                                                      const ToolSearch& search) {
    clear_interrupted(installation);
    auto found = search();
    if (!found)
        return found.failure();
    if (!found.value())
        return std::optional<PlacedTool>();
    return std::optional<PlacedTool>(PlacedTool{std::move(*found.value())});
}

Result<PlacedTool> install_locked(const Installation& installation, ToolProgress& progress) {
    if (installation.read_as_it_arrives) {
        if (Status placed =
                install_arriving(installation, *installation.read_as_it_arrives, progress);
            !placed) {
            return placed.failure();
        }
        return PlacedTool{
            installation.request.destination.parent_path() / installation.tools.front(), true};
    }
    if (Status downloaded = download_file(installation.request, progress); !downloaded)
        return downloaded.failure();
    if (installation.unpack != nullptr) {
        if (Status unpacked = installation.unpack(installation.request.destination, progress);
            !unpacked) {
            // The next setup would clear the archive anyway; a cancel must leave nothing now.
            std::error_code ignored;
            fs::remove(installation.request.destination, ignored);
            return unpacked.failure();
        }
    }
    return PlacedTool{installation.request.destination.parent_path() / installation.tools.front(),
                      true};
}

}  // namespace zv::tools
