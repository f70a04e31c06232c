#pragma once
// An HTTPS server laid out like the tools' hosting site: the latest yt-dlp, ffmpeg and Deno
// releases, each with the checksum file it publishes, made by the test.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/shared/shared_job.h"
#include "download/tools/tool_paths.h"
#include "support/https_server.h"
#include "support/progress_job.h"
#include "support/scoped_env.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::test {

class ReleaseSite {
  public:
    // Publishes all three releases with small stand-ins, named as this system's are: a yt-dlp
    // script, an ffmpeg archive (tar.xz on Linux, ZIP on Windows) with ffmpeg, ffprobe and ffplay
    // in the bin folder of ffmpeg_release_folder(), and a Deno ZIP with deno at its root.
    ReleaseSite();

    // yt-dlp's unpacked build as a ZIP: the executable, named as this system's is, beside an
    // "_internal" folder, and a SHA2-256SUMS that lists the ZIP between near names. On Linux
    // `program` is the rest of a shell script whose front answers "--version" with `version`;
    // on Windows it is the executable's bytes as they are (it answers by itself).
    void publish_ytdlp(std::string_view program, std::string_view version = "2026.10.26");
    // The same with the stand-in as the executable on both systems: asked "--version" it
    // answers `version`; run otherwise it takes the steps `run`.
    void publish_ytdlp(const StandIn& run, std::string_view version = "2026.10.26");
    // The same with the stand-in's steps as they are, its answer to "--version" included.
    void publish_ytdlp_stand_in(const StandIn& whole, std::string_view version = "2026.10.26");
    // The ffmpeg archive from make_archive entries, in this system's format, and its
    // checksums.sha256.
    void publish_ffmpeg(const std::vector<std::string>& entries);
    // The Deno ZIP from make_archive entries, and the .sha256sum beside it.
    void publish_deno(const std::vector<std::string>& entries);
    // Gives requests for the release file `path` these query parameters (see https_server.py);
    // an empty text makes it behave again.
    void misbehave(const std::filesystem::path& path, std::string_view query);

    std::filesystem::path ytdlp_release() const;  // folders on the site's disk
    std::filesystem::path ffmpeg_release() const;
    std::filesystem::path deno_release() const;
    std::filesystem::path ytdlp_asset() const;  // the files in them
    std::filesystem::path deno_asset() const;

    // The executable as published, and the version it answers on Linux.
    const std::string& ytdlp_bytes() const { return ytdlp_bytes_; }
    const std::string& ytdlp_version() const { return ytdlp_version_; }
    // Where the tools are downloaded from: this server, trusted through its own authority.
    tools::ToolSource source() const { return {server_.base_url(), server_.client_ca_file()}; }
    // The paths the server was asked for so far, in order.
    std::vector<std::string> requested() const;

  private:
    void publish_ytdlp_bytes(std::string bytes, std::string_view version);

    TempDir root_{"zv-site"};
    HttpsServer server_{root_.path()};
    std::string ytdlp_bytes_;
    std::string ytdlp_version_;
};

// The executable of the yt-dlp version new jobs run, in the tool search's data folder; empty
// when there is none.
std::filesystem::path current_ytdlp_executable();

// The folder the ffmpeg release's archive holds its tools in: its asset's name without the
// extension, such as "ffmpeg-master-latest-win64-gpl".
std::string ffmpeg_release_folder();

// The environment of a test that finds and installs tools below `root`: the data home is
// root/data (so bin_dir() is root/data/ZovezaVorarovero/bin), PATH is `path`, and neither
// ZV_FORCE_SETUP nor any proxy variable is set.
void isolate_tool_search(ScopedEnv& env, const std::filesystem::path& root,
                         const std::string& path);

// Runs ensure_tools on a thread of its own, as a job's worker does, requests the cancel once
// `ready` holds for the record (a bounded wait; a moment that never comes fails the test), and
// returns what ensure_tools returned.
Result<tools::ToolPaths> ensure_tools_cancelled_when(
    test::ProgressJob& job, const tools::ToolSource& source,
    const std::function<bool(const job::JobState&)>& ready);

// What a setup left to itself did within a time limit.
struct BoundedSetup {
    std::optional<Result<tools::ToolPaths>> result;  // nothing: still at work at the limit
    std::vector<std::string> stages;                 // as seen while waiting, each once in a row
};

// Runs ensure_tools on a thread of its own, watching its stages, and waits at most `limit` for
// it; a setup still at work then is cancelled and gives no result.
BoundedSetup ensure_tools_within(test::ProgressJob& job, const tools::ToolSource& source,
                                 std::chrono::seconds limit);

// True once the download under `stage` has received data.
std::function<bool(const job::JobState&)> download_flowing(std::string_view stage);

// The requests one installation makes: the checksum file first, then the asset.
std::vector<std::string> ytdlp_requests();
std::vector<std::string> ffmpeg_requests();
std::vector<std::string> deno_requests();
// The request that checks the installed yt-dlp against the latest release.
std::string ytdlp_sums_request();

}  // namespace zv::test
