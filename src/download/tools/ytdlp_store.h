#pragma once
// The unpacked yt-dlp releases this program installs, one folder per version under
// bin_dir()/"yt-dlp-versions": the executable with its "_internal" folder, never changed once in
// place. A job holds the version it runs from its start to its end; a newer release is unpacked
// beside it and becomes current for the next job, and a version that is neither current nor held
// is removed by a later setup. So no job ever sees its yt-dlp replaced under it.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "download/tools/file_download.h"
#include "platform/file_lock.h"
#include "platform/result.h"

namespace zv::tools {

// How long the first run of a yt-dlp just unpacked is given to answer "--version": an antivirus
// holds a new program for a scan or a cloud check before it lets it run, which takes far longer
// than a later start. 60 s; tests shorten it. Any thread.
std::chrono::milliseconds fresh_ytdlp_answer_limit();
void set_fresh_ytdlp_answer_limit(std::chrono::milliseconds limit);

// bin_dir()/"yt-dlp-versions".
std::filesystem::path ytdlp_versions_dir();

// The version new jobs run, as recorded in ytdlp_versions_dir()/"current".
struct CurrentYtdlp {
    std::string folder;  // the version folder's name: the version it answers
    std::string sha256;  // of the release archive it was unpacked from
};

// Any thread. The record; nothing when there is none or it is not one.
std::optional<CurrentYtdlp> current_ytdlp();

// One job's claim on a version folder: a locked file beside the folder, which a setup that tidies
// the versions finds locked and so leaves the folder alone. Released when the object goes, or by
// the system when the process dies.
class YtdlpHold {
  public:
    YtdlpHold(platform::FileLock lock, std::filesystem::path file, std::filesystem::path executable)
        : lock_(std::move(lock)), file_(std::move(file)), executable_(std::move(executable)) {}
    YtdlpHold(const YtdlpHold&) = delete;
    YtdlpHold& operator=(const YtdlpHold&) = delete;
    ~YtdlpHold();  // releases and removes the file

    const std::filesystem::path& executable() const { return executable_; }

  private:
    platform::FileLock lock_;
    std::filesystem::path file_;
    std::filesystem::path executable_;
};

// How closely a held version's files are compared with the list made when it was unpacked.
enum class FilesCheck {
    Quick,     // sizes and times: before every job
    Thorough,  // their SHA-256 too: with the daily update check
};

// Worker thread. Holds the current version and gives its executable; nothing when there is no
// current version, or its executable is missing, or its files are not those unpacked (a file is
// gone, or `check` finds one changed: see version_files.h), which also sets `*damaged` when
// given. Takes no lock but its own hold: a setup that switches to another version meanwhile is
// noticed and the new one is held instead.
std::shared_ptr<const YtdlpHold> hold_current_ytdlp(bool* damaged = nullptr,
                                                    FilesCheck check = FilesCheck::Quick);

// Worker thread. When the current version's folder is there but its executable is gone (an
// antivirus quarantined it after its installation): forgets the record, so that a later job
// installs the release again, and gives the message that says what happened; nothing otherwise.
// So a quarantine is reported once, not answered with a silent download at every job.
std::optional<std::string> forget_vanished_ytdlp();

// Worker thread, with the install lock held. Removes what a stopped installation left (the
// archive, its partial file, the unpacking folder) and every version folder that is neither
// current nor held, and every hold of a dead job (one nobody locks), of whichever version.
void tidy_ytdlp_versions();

// Worker thread, with the install lock held. Downloads the release archive `request` names (its
// SHA-256 fetched unless known), unpacks it into a folder of its own, finds the executable by
// name, asks it "--version" (started again while an antivirus holds it, and given
// fresh_ytdlp_answer_limit()) and, when it answers, moves the folder to its version's name and
// records it as current, with the list of its files. One that is still silent at the limit is kept
// all the same, under the name "unanswered-" and the start of its archive's hash, so that a slow
// scan does not make every job download it again. Errors: download_file's, unpack_tree's, "yt-dlp
// introuvable dans l'archive", "yt-dlp ne répond pas" (it answered no release),
// refused_program_message's texts or "Impossible de lancer yt-dlp (...)" when it could not be
// started, a cancel. On any error the current version is unchanged and the work files are gone.
Status install_ytdlp_release(DownloadRequest request, ToolProgress& progress);

}  // namespace zv::tools
