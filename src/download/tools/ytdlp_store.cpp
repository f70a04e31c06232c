#include "download/tools/ytdlp_store.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "download/shared/data_folders.h"
#include "download/shared/held_file_retry.h"
#include "download/shared/refused_program.h"
#include "download/tools/full_disk.h"
#include "download/tools/sha256.h"
#include "download/tools/tool_archive.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_wording.h"
#include "download/tools/version_files.h"
#include "download/tools/ytdlp_version.h"
#include "platform/file_io.h"
#include "platform/program_search.h"
#include "platform/system_failure.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCurrent = "current";
constexpr std::string_view kArchive = "release.zip";
constexpr std::string_view kUnpacking = "unpacking";
// A hold is "<version>.hold.<random>": beside the folder, so that removing the folder never
// races with a hold being made inside it.
constexpr std::string_view kHoldInfix = ".hold.";

fs::path current_record() {
    return ytdlp_versions_dir() / kCurrent;
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string random_name() {
    std::random_device device;
    const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name;
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kDigits[(value >> shift) & 0xf];
    return name;
}

// The record is replaced in one rename, so that a reader sees the old one or the new one.
Status record_current(const CurrentYtdlp& current) {
    const fs::path fresh = ytdlp_versions_dir() / "current.new";
    if (Status written =
            platform::write_whole_file(fresh, current.folder + " " + current.sha256 + "\n");
        !written) {
        return write_failure(written.error(), fresh);
    }
    if (const std::error_code error = job::rename_when_released(fresh, current_record()))
        return Error{platform::system_words(error), error};
    return Ok{};
}

// The executable below `folder`, by its name, the one nearest the top.
std::optional<fs::path> find_executable(const fs::path& folder) {
    std::optional<fs::path> found;
    int found_depth = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() != YTDLP_EXECUTABLE || !it->is_regular_file(error))
            continue;
        if (!found || it.depth() < found_depth) {
            found = it->path();
            found_depth = it.depth();
        }
    }
    return found;
}

// A name a version folder may take: a release's version, nothing that leaves the folder.
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

std::atomic<std::chrono::milliseconds::rep> fresh_answer_limit{60'000};

// The first run of a program just unpacked, which an antivirus may still be scanning.
VersionAnswer ask_fresh_ytdlp(const fs::path& executable, ToolProgress& progress) {
    const auto cancelled = [&progress] { return progress.cancelled(); };
    VersionAnswer answer;
    job::retry_while_held(
        [&] {
            answer = ask_ytdlp_release(executable, fresh_ytdlp_answer_limit(), cancelled);
            return answer.not_started ? answer.not_started->code : std::error_code();
        },
        cancelled);
    return answer;
}

std::string start_failure_text(const Error& failure, const fs::path& executable) {
    if (auto refused = job::refused_program_message(failure, executable))
        return std::move(*refused);
    return "Impossible de lancer yt-dlp (" + failure.message + ")";
}

// With the install lock held, after a successful download: the rest of install_ytdlp_release.
Status unpack_and_make_current(const fs::path& archive, const std::string& sha256,
                               ToolProgress& progress) {
    const fs::path unpacking = ytdlp_versions_dir() / kUnpacking;
    std::error_code error;
    fs::create_directory(unpacking, error);
    if (error)
        return Error{error.message()};
    if (Status unpacked = unpack_tree(archive, unpacking, Stage::ExtractYtdlp, progress); !unpacked)
        return unpacked;
    const std::optional<fs::path> executable = find_executable(unpacking);
    if (!executable)
        return Error{missing_in_archive_text("yt-dlp")};
    const VersionAnswer answer = ask_fresh_ytdlp(*executable, progress);
    if (answer.stopped)
        return cancellation();
    if (answer.not_started)
        return Error{start_failure_text(*answer.not_started, *executable)};
    // One still silent at the limit is kept all the same (see install_ytdlp_release).
    const std::string name =
        answer.timed_out ? "unanswered-" + sha256.substr(0, 12) : answer.version;
    if (!is_plain_name(name))
        return Error{"yt-dlp ne r\u00E9pond pas"};
    // The same version published again, or installed again over a damaged copy, keeps the
    // folder of the one in use: a job may still hold it.
    std::string folder = name;
    for (int again = 1; fs::exists(ytdlp_versions_dir() / folder, error); ++again) {
        folder = name + "-" + sha256.substr(0, 12) +
                 (again > 1 ? "-" + std::to_string(again) : std::string());
    }
    // The folder of a program just unpacked, which an antivirus may be scanning.
    if ((error =
             job::rename_when_released(executable->parent_path(), ytdlp_versions_dir() / folder)))
        return Error{platform::system_words(error), error};
    if (Status listed = write_version_files(ytdlp_versions_dir() / folder); !listed)
        return write_failure(listed.error(), ytdlp_versions_dir() / folder / VERSION_FILES_LIST);
    return record_current({folder, sha256});
}

}  // namespace

std::chrono::milliseconds fresh_ytdlp_answer_limit() {
    return std::chrono::milliseconds(fresh_answer_limit.load());
}

void set_fresh_ytdlp_answer_limit(std::chrono::milliseconds limit) {
    fresh_answer_limit = limit.count();
}

fs::path ytdlp_versions_dir() {
    return folders::bin_dir() / "yt-dlp-versions";
}

std::optional<CurrentYtdlp> current_ytdlp() {
    auto text = platform::read_whole_file(current_record());
    if (!text)
        return std::nullopt;
    std::string_view line = text.value();
    if (!line.ends_with('\n'))
        return std::nullopt;
    line.remove_suffix(1);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || !is_plain_name(line.substr(0, space)))
        return std::nullopt;
    return CurrentYtdlp{std::string(line.substr(0, space)), std::string(line.substr(space + 1))};
}

YtdlpHold::~YtdlpHold() {
    lock_.release();
    std::error_code ignored;
    fs::remove(file_, ignored);
}

namespace {

// Whether the held version's files are as they were unpacked. A version an earlier build
// unpacked has no list: one that still answers its version gets its list now.
bool intact(const fs::path& folder, const fs::path& executable, FilesCheck check) {
    const VersionFiles files =
        check == FilesCheck::Quick ? check_version_files(folder) : check_version_hashes(folder);
    switch (files) {
        case VersionFiles::Intact:
            return true;
        case VersionFiles::Damaged:
            return false;
        case VersionFiles::Unlisted:
            break;
    }
    const VersionAnswer answer =
        ask_ytdlp_release(executable, kVersionAnswerLimit, [] { return false; });
    return is_plain_name(answer.version) && write_version_files(folder).ok();
}

}  // namespace

std::shared_ptr<const YtdlpHold> hold_current_ytdlp(bool* damaged, FilesCheck check) {
    // A setup switches the record before it tidies: a hold made and then found still current
    // was made before that tidy looked, so the tidy sees it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::optional<CurrentYtdlp> current = current_ytdlp();
        if (!current)
            return nullptr;
        const fs::path executable = ytdlp_versions_dir() / current->folder / YTDLP_EXECUTABLE;
        if (!platform::is_executable_file(executable))
            return nullptr;
        const fs::path file =
            ytdlp_versions_dir() / (current->folder + std::string(kHoldInfix) + random_name());
        auto lock = platform::FileLock::try_acquire(file);
        if (!lock || !lock.value())
            return nullptr;
        auto hold = std::make_shared<const YtdlpHold>(std::move(*lock.value()), file, executable);
        // A tidy that locked the new file before this call did took it for a dead job's and
        // removed it: the lock is then on a file nobody sees.
        std::error_code error;
        const bool seen = fs::exists(file, error);
        const std::optional<CurrentYtdlp> still = current_ytdlp();
        if (!seen || !still || still->folder != current->folder ||
            !platform::is_executable_file(executable))
            continue;
        if (intact(ytdlp_versions_dir() / current->folder, executable, check))
            return hold;
        if (damaged != nullptr)
            *damaged = true;
        return nullptr;
    }
    return nullptr;
}

std::optional<std::string> forget_vanished_ytdlp() {
    const std::optional<CurrentYtdlp> current = current_ytdlp();
    if (!current)
        return std::nullopt;
    const fs::path folder = ytdlp_versions_dir() / current->folder;
    std::error_code error;
    if (!fs::is_directory(folder, error) || fs::exists(folder / YTDLP_EXECUTABLE, error) || error)
        return std::nullopt;
    fs::remove(current_record(), error);
    return job::vanished_program_message(YTDLP_EXECUTABLE);
}

void tidy_ytdlp_versions() {
    const fs::path versions = ytdlp_versions_dir();
    for (std::string_view work : {kArchive, kUnpacking, std::string_view("release.part")})
        remove_quietly(versions / work);
    const std::optional<CurrentYtdlp> current = current_ytdlp();
    std::error_code error;
    std::vector<fs::path> folders;
    std::vector<fs::path> holds;
    for (const auto& entry : fs::directory_iterator(versions, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(kHoldInfix) == std::string::npos) {
            if (entry.is_directory(error) && (!current || name != current->folder))
                folders.push_back(entry.path());
            continue;
        }
        // A hold nobody locks is a dead job's, also one of the current version: a killed job's
        // would otherwise stay until another version came.
        auto lock = platform::FileLock::try_acquire(entry.path());
        if (lock && lock.value()) {
            lock.value()->release();
            remove_quietly(entry.path());
        } else {
            holds.push_back(entry.path());
        }
    }
    for (const fs::path& folder : folders) {
        const std::string prefix = folder.filename().string() + std::string(kHoldInfix);
        const bool held = std::any_of(holds.begin(), holds.end(), [&](const fs::path& hold) {
            return hold.filename().string().starts_with(prefix);
        });
        if (!held)
            remove_quietly(folder);
    }
}

Status install_ytdlp_release(DownloadRequest request, ToolProgress& progress) {
    const fs::path versions = ytdlp_versions_dir();
    std::error_code error;
    fs::create_directories(versions, error);
    if (error)
        return Error{error.message()};
    request.destination = versions / kArchive;
    Status installed = download_file(request, progress);
    if (installed) {
        // Verified against the list: its hash is the one the list gives.
        const std::optional<std::string> sha256 = sha256_of_file(request.destination);
        installed = sha256 ? unpack_and_make_current(request.destination, *sha256, progress)
                           : Status(Error{missing_in_archive_text("yt-dlp")});
    }
    remove_quietly(versions / kArchive);
    remove_quietly(versions / kUnpacking);
    // A first installation that failed leaves no trace.
    fs::remove(versions, error);
    return installed;
}

}  // namespace zv::tools
