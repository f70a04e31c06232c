#include "download/job/place/finished_file.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "download/job/error_classifier.h"
#include "download/job/place/portable_name.h"
#include "download/shared/held_file_retry.h"
#include "platform/file_placement.h"
#include "platform/path_limit.h"
#include "platform/system_failure.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStrayFile = "FICHIER ANNONCÉ PAR YT-DLP INTROUVABLE";
constexpr std::string_view kOutputDiskFull = "DISQUE PLEIN \xC2\xB7 DOSSIER DE DESTINATION";
constexpr std::string_view kScratchDiskFull =
    "DISQUE PLEIN \xC2\xB7 DOSSIER TEMPORAIRE DU PROGRAMME";
constexpr std::string_view kDiskFull = "DISQUE PLEIN";
constexpr std::string_view kNoFreeName = "TROP DE FICHIERS DE CE NOM DANS LE DOSSIER";

// How many numbered names are tried before the job gives up.
constexpr int kNameTries = 999;
// A file's name leaves room for the hidden copy's ".<name>.job-<16 digits>.part" (27 bytes),
// which also holds the " (999)" of a numbered name.
constexpr std::size_t kFileNameBytes = NAME_BYTES - 27;

Failure failure(std::string_view message) {
    return Failure{std::string(message)};
}

// The files yt-dlp made: each video's in a folder of its own inside `made` (see
// video_file_template).
std::vector<fs::path> files_in(const fs::path& made) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator video(made, error), end; !error && video != end;
         video.increment(error)) {
        std::error_code inner;
        if (!fs::is_directory(video->symlink_status(inner)))
            continue;
        for (fs::directory_iterator it(video->path(), inner); !inner && it != end;
             it.increment(inner)) {
            // A link is no file yt-dlp made, whatever it points to.
            std::error_code ignored;
            if (fs::is_regular_file(it->symlink_status(ignored)))
                files.push_back(it->path());
        }
    }
    return files;
}

// Once the file is in the user's folder, nothing of it stays in the scratch folder: a copy
// between disks leaves the source behind, and so does a file found there already. Its
// video's folder goes with it, so a list never needs more scratch room than one video.
void discard_made(const fs::path& made) {
    std::error_code ignored;
    fs::remove(made, ignored);
    fs::remove(made.parent_path(), ignored);  // only an empty folder goes
}

// "name.ext" for the first try, then "name (2).ext" and up.
fs::path numbered(const fs::path& name, int number) {
    if (number == 1)
        return name;
    fs::path stem = name.stem();
    stem += " (" + std::to_string(number) + ")";
    stem += name.extension();
    return stem;
}

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(b, error)) ||
        fs::file_size(a, error) != fs::file_size(b, error) || error) {
        return false;
    }
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> one(1 << 20);
    std::vector<char> two(one.size());
    while (first && second) {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(two.data(), static_cast<std::streamsize>(two.size()));
        if (first.gcount() != second.gcount() ||
            !std::equal(one.begin(), one.begin() + first.gcount(), two.begin())) {
            return false;
        }
    }
    return first.eof() && second.eof();
}

// A copy of this job's own in the user's folder, removed again unless it became the file.
class StagedCopy {
  public:
    StagedCopy() = default;
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;
    ~StagedCopy() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    void hold(fs::path path) { path_ = std::move(path); }
    void release() { path_.clear(); }

  private:
    fs::path path_;
};

// A hidden name in the user's folder that only this job can have: the scratch folder's own
// name is unique among running jobs.
fs::path staging_name(const fs::path& file, const JobFolders& folders, const fs::path& into) {
    // Joined as paths, so that a name no narrow text can hold stays whole.
    fs::path name(".");
    name += file.filename();
    name += ".";
    name += folders.made.parent_path().filename();
    name += ".part";
    return into / name;
}

// A failed rename or copy, read by the system's number, as the user's folder refusing a write
// (access rights, controlled folder access) says what to do like yt-dlp's own refusals.
// Windows reports a path past its limit as a missing folder.
Failure system_failure(const std::string& words, std::error_code code, const fs::path& target) {
    if (platform::system_failure(code) == platform::SystemFailure::NotFound &&
        platform::past_own_path_limit(target)) {
        code = std::make_error_code(std::errc::filename_too_long);
    }
    return Failure{classify_system_error(Error{words, code}).message};
}

JobOutcome copy_failure(const platform::Copying& copied, const fs::path& target) {
    switch (copied.result) {
        case platform::CopyResult::Cancelled:
            return Cancelled{};
        case platform::CopyResult::DiskFull:
            return failure(kOutputDiskFull);
        default:
            return system_failure(copied.error, copied.code, target);
    }
}

// A file yt-dlp has just finished is what an antivirus scans first: the move is tried again
// while something holds it.
platform::Renaming rename_when_free(const fs::path& source, const fs::path& target,
                                    const std::function<bool()>& cancelled) {
    platform::Renaming renamed;
    retry_while_held(
        [&] {
            renamed = platform::rename_without_replacing(source, target);
            return renamed.result == platform::RenameResult::Failed ? renamed.code
                                                                    : std::error_code();
        },
        cancelled);
    return renamed;
}

// `made` into the folder `into`, under its own name or the first numbered one that is free.
JobOutcome put_into(const fs::path& made, const JobFolders& folders, const fs::path& into,
                    SharedJob& job);

// yt-dlp names its files as it was given its home path, relative to the scratch folder it runs
// in.
fs::path resolved(const fs::path& reported, const JobFolders& folders) {
    return (reported.is_relative() ? folders.made.parent_path() / reported : reported)
        .lexically_normal();
}

}  // namespace

std::string video_file_template(std::size_t title_bytes) {
    return "%(autonumber)s/%(title)." + std::to_string(title_bytes) + "B.%(ext)s";
}

JobOutcome place_finished_file(const std::optional<fs::path>& reported, const JobFolders& folders,
                               SharedJob& job) {
    const std::vector<fs::path> made = files_in(folders.made);
    // Nothing to show, and nothing was claimed: a link yt-dlp found nothing to download in.
    if (made.empty() && !reported)
        return Success{};
    // yt-dlp went through several videos although it was told to take one.
    if (made.size() > 1)
        return failure(kSeveralVideosMessage);
    // Only what yt-dlp made in the job's own folder is the result, never a path it printed.
    if (made.empty() ||
        (reported && resolved(*reported, folders) != made.front().lexically_normal()))
        return failure(kStrayFile);

    return put_into(made.front(), folders, folders.output, job);
}

std::optional<fs::path> made_file(const fs::path& reported, const JobFolders& folders) {
    const fs::path file = resolved(reported, folders);
    std::error_code error;
    if (file.parent_path().parent_path() != folders.made.lexically_normal() ||
        !fs::is_regular_file(fs::symlink_status(file, error)))
        return std::nullopt;
    return file;
}

JobOutcome place_list_file(const fs::path& reported, const JobFolders& folders,
                           const fs::path& into, SharedJob& job) {
    // Only a file yt-dlp made in the job's own folder is taken, never any path it printed.
    const std::optional<fs::path> file = made_file(reported, folders);
    if (!file)
        return failure(kStrayFile);
    return put_into(*file, folders, into, job);
}

namespace {

JobOutcome put_into(const fs::path& made, const JobFolders& folders, const fs::path& into,
                    SharedJob& job) {
    const auto cancelled = [&job] { return cancel_was_requested(job); };
    const fs::path name = portable_file_name(made.filename(), kFileNameBytes);
    fs::path source = made;
    StagedCopy staged;
    for (int number = 1; number <= kNameTries;) {
        if (cancelled())
            return Cancelled{};
        const fs::path target = into / numbered(name, number);
        const platform::Renaming renamed = rename_when_free(source, target, cancelled);
        switch (renamed.result) {
            case platform::RenameResult::Renamed:
                staged.release();
                discard_made(made);
                return Success{target};
            case platform::RenameResult::NameTaken:
                if (same_bytes(source, target)) {
                    discard_made(made);
                    return Success{target};
                }
                ++number;
                break;
            case platform::RenameResult::OtherVolume: {
                // Copied once beside the names it may take; from there every try is a rename.
                const fs::path copy = staging_name(name, folders, into);
                const platform::Copying copied =
                    platform::copy_to_new_file(source, copy, cancelled);
                if (copied.result != platform::CopyResult::Copied)
                    return copy_failure(copied, copy);
                staged.hold(copy);
                source = copy;
                break;
            }
            case platform::RenameResult::Failed:
                return system_failure(renamed.error, renamed.code, target);
        }
    }
    return failure(kNoFreeName);
}

}  // namespace

std::string scratch_disk_full_message(const JobFolders& folders) {
    return std::string(platform::on_same_volume(folders.made, folders.output) ? kDiskFull
                                                                              : kScratchDiskFull);
}

}  // namespace zv::job
