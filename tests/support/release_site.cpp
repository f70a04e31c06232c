/*
 * Lays out a folder like the release downloads of yt-dlp, FFmpeg and Deno, each archive with a
 * checksum file made from it, and runs the tools' setup for tests. The constructor publishes a
 * release of each tool, and a later publish call replaces an archive together with its sums.
 * Folders and expected requests are built from the same constants, so they stay in step. The two
 * setup helpers run ensure_tools() on a worker thread while the caller's thread polls the job's
 * record.
 */
#include "support/release_site.h"
#include "support/progress_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_store.h"
#include "platform/folders.h"
#include "support/make_archive.h"
#include "support/poll.h"
#include "support/test_data.h"

namespace zv::test {

namespace fs = std::filesystem;

namespace {

const std::string kYtdlpPath = "/yt-dlp/yt-dlp/releases/latest/download/";
const std::string kFfmpegPath = "/yt-dlp/FFmpeg-Builds/releases/download/latest/";
const std::string kDenoPath = "/denoland/deno/releases/latest/download/";
// The executable's name tells which system's release is laid out.
const bool kWindowsBuild = tools::YTDLP_EXECUTABLE.ends_with(".exe");

// The form sha256sum prints: the digest in hex, two blanks, the name.
std::string sum_line(std::string_view bytes, std::string_view name) {
    return sha256_hex(bytes) + "  " + std::string(name) + "\n";
}

}  // namespace

// Laid out as the release for this system is: on Windows a ZIP holding
// "ffmpeg-master-latest-win64-gpl/bin/ffmpeg.exe", and "deno.exe" in the Deno ZIP; yt-dlp's ZIP
// holds the stand-in there, which answers the release's version.
ReleaseSite::ReleaseSite() {
    // In the other branch, exec replaces the shell, so it does not read on to the bytes after '#',
    // which serve only to make the program larger.
    if (kWindowsBuild) {
        publish_ytdlp(StandIn());
    } else {
        // A real yt-dlp behind a small front that answers the version from the _internal folder
        // beside it, which so has to be unpacked too.
        publish_ytdlp("exec \"${ZV_TEST_YTDLP:-/usr/bin/yt-dlp}\" \"$@\"\n#" +
                      some_bytes(300 * 1024));
    }
    const std::string bin = ffmpeg_release_folder() + "/bin/";
    // ffplay lies beside the two tools, so that a setup which unpacks everything differs from one
    // which picks.
    publish_ffmpeg({bin + std::string(tools::FFMPEG_NAME) + "=the ffmpeg",
                    bin + std::string(tools::FFPROBE_NAME) + "=the ffprobe",
                    bin + "ffplay=not wanted"});
    publish_deno({std::string(tools::DENO_NAME) + "=#!/bin/sh\necho deno\n"});
}

std::string ffmpeg_release_folder() {
    // Cut at the first dot, so that a double extension goes as a whole: "a.tar.xz" gives "a".
    return std::string(tools::FFMPEG_ASSET.substr(0, tools::FFMPEG_ASSET.find('.')));
}

fs::path ReleaseSite::ytdlp_release() const {
    // The leading '/' has to go, here and in the two functions below: joined with an absolute
    // path, root_ would be dropped.
    return root_ / kYtdlpPath.substr(1);
}
fs::path ReleaseSite::ffmpeg_release() const {
    return root_ / kFfmpegPath.substr(1);
}
fs::path ReleaseSite::deno_release() const {
    return root_ / kDenoPath.substr(1);
}
fs::path ReleaseSite::ytdlp_asset() const {
    return ytdlp_release() / std::string(tools::YTDLP_ASSET);
}
fs::path ReleaseSite::deno_asset() const {
    return deno_release() / std::string(tools::DENO_ASSET);
}

// Puts the answer to the version question before `run`. Asked for it, the program prints the
// version and exits 0; the steps of `run` come after when_run() and are for the other calls.
void ReleaseSite::publish_ytdlp(const StandIn& run, std::string_view version) {
    publish_ytdlp_bytes(stand_in_bytes(StandIn()
                                           .when_asked_version()
                                           .print(std::string(version) + "\n")
                                           .exit(0)
                                           .when_run()
                                           .and_then(run)),
                        version);
}

// `whole` is used as it stands and has to answer the version itself; `version` only goes into the
// archive's version file and ytdlp_version_.
void ReleaseSite::publish_ytdlp_stand_in(const StandIn& whole, std::string_view version) {
    publish_ytdlp_bytes(stand_in_bytes(whole), version);
}

void ReleaseSite::publish_ytdlp(std::string_view program, std::string_view version) {
    publish_ytdlp_bytes(kWindowsBuild
                            ? std::string(program)
                            : "#!/bin/sh\nif [ \"$1\" = --version ]; then IFS= read -r v < "
                              "\"${0%/*}/_internal/version\"; echo \"$v\"; exit 0; fi\n" +
                                  std::string(program),
                        version);
}

void ReleaseSite::publish_ytdlp_bytes(std::string bytes, std::string_view version) {
    ytdlp_bytes_ = std::move(bytes);
    ytdlp_version_ = std::string(version);
    // The program goes through a file because a "=@" entry of make_archive() takes its bytes from
    // a path.
    const fs::path work = root_ / "ytdlp-work";
    fs::create_directories(work);
    write_file(work / "program", ytdlp_bytes_);
    const std::string asset(tools::YTDLP_ASSET);
    fs::create_directories(ytdlp_release());
    // Stored, so that the archive is as large as what it holds, as the real one nearly is.
    make_archive(
        ytdlp_asset(), "zip",
        {"--stored", std::string(tools::YTDLP_EXECUTABLE) + "=@" + (work / "program").string(),
         "_internal/", "_internal/version=" + std::string(version) + "\n",
         "_internal/base_library.zip=the library"});
    // The sum is that of the finished archive, so it is read back first. Its line stands between
    // one for a longer name that starts with the same text and one for the bare executable; only a
    // match of the whole name finds the right sum.
    const std::string zip = read_file(ytdlp_asset());
    write_file(ytdlp_release() / "SHA2-256SUMS",
               sum_line("other", asset + "_armv7l") + sum_line(zip, asset) +
                   sum_line("single file", std::string(tools::YTDLP_EXECUTABLE)));
}

// An empty path means that no yt-dlp is current.
fs::path current_ytdlp_executable() {
    const auto current = tools::current_ytdlp();
    if (!current)
        return {};
    return tools::ytdlp_versions_dir() / current->folder / std::string(tools::YTDLP_EXECUTABLE);
}

void ReleaseSite::publish_ffmpeg(const std::vector<std::string>& entries) {
    const fs::path archive = ffmpeg_release() / std::string(tools::FFMPEG_ASSET);
    fs::create_directories(ffmpeg_release());
    make_archive(archive, tools::FFMPEG_ASSET.ends_with(".zip") ? "zip" : "tar.xz", entries);
    write_file(ffmpeg_release() / "checksums.sha256",
               sum_line(read_file(archive), tools::FFMPEG_ASSET));
}

void ReleaseSite::publish_deno(const std::vector<std::string>& entries) {
    fs::create_directories(deno_release());
    make_archive(deno_asset(), "zip", entries);
    fs::path sums = deno_asset();
    // Appends to the name itself: "a.zip" becomes "a.zip.sha256sum", where '/' would look inside a
    // folder "a.zip".
    sums += ".sha256sum";
    write_file(sums, sum_line(read_file(deno_asset()), tools::DENO_ASSET));
}

// Keeps the query in a file "<path>.query" beside the asset until a call with an empty query
// removes it. Removing one that is not there is no error.
void ReleaseSite::misbehave(const fs::path& path, std::string_view query) {
    fs::path preset = path;
    preset += ".query";
    if (query.empty())
        fs::remove(preset);
    else
        write_file(preset, query);
}

std::vector<std::string> ReleaseSite::requested() const {
    std::vector<std::string> paths;
    // The first four characters of each line are cut, so "GET /a" gives "/a", the form of the
    // expected lists at the end.
    for (const std::string& line : server_.requests())
        paths.push_back(line.substr(4));
    return paths;
}

// The data folder moves under `root` and PATH becomes exactly `path`, so the user's own data
// folder and PATH stay out of the test.
void isolate_tool_search(ScopedEnv& env, const fs::path& root, const std::string& path) {
    env.data_home(root / "data").set("PATH", path).unset("ZV_FORCE_SETUP");
    clear_proxy_variables(env);
}

Result<tools::ToolPaths> ensure_tools_cancelled_when(
    test::ProgressJob& job, const tools::ToolSource& source,
    const std::function<bool(const job::JobState&)>& ready) {
    std::optional<Result<tools::ToolPaths>> result;
    std::thread worker([&] { result.emplace(tools::ensure_tools(job, source)); });
    const bool came = eventually([&] { return ready(job.snapshot()); });
    // Cancels even when the moment never came, so that join() does not wait for a full setup.
    // `result` is read only after the join and needs no lock.
    job.with_lock([](job::JobState& state) { state.cancel_requested = true; });
    worker.join();
    EXPECT_TRUE(came) << "the moment to cancel never came";
    return std::move(*result);
}

BoundedSetup ensure_tools_within(test::ProgressJob& job, const tools::ToolSource& source,
                                 std::chrono::seconds limit) {
    std::optional<Result<tools::ToolPaths>> result;
    // The one local that both threads use while the worker runs, hence atomic; it is set after
    // `result` is complete.
    std::atomic<bool> ended = false;
    std::thread worker([&] {
        result.emplace(tools::ensure_tools(job, source));
        ended = true;
    });
    BoundedSetup setup;
    const bool came = eventually(
        [&] {
            const std::string stage = job.snapshot().stage;
            // Notes a stage only when it differs from the last one noted. A stage that comes and
            // goes between two polls can be missing.
            if (setup.stages.empty() || setup.stages.back() != stage)
                setup.stages.push_back(stage);
            return ended.load();
        },
        limit);
    // Past the limit the job is cancelled to let join() return, and setup.result stays empty,
    // which tells the caller that time ran out.
    if (!came)
        job.with_lock([](job::JobState& state) { state.cancel_requested = true; });
    worker.join();
    if (came)
        setup.result = std::move(result);
    return setup;
}

std::function<bool(const job::JobState&)> download_flowing(std::string_view stage) {
    // The label is copied into the lambda, since the text behind the view may be gone when it is
    // called.
    return [stage = std::string(stage)](const job::JobState& state) {
        // The size and speed follow the label once data came.
        return state.stage == stage && state.detail.ends_with("O/S");
    };
}

// The checksum file comes before the archive in this list and in the two below.
std::vector<std::string> ytdlp_requests() {
    return {ytdlp_sums_request(), kYtdlpPath + std::string(tools::YTDLP_ASSET)};
}
std::vector<std::string> ffmpeg_requests() {
    return {kFfmpegPath + "checksums.sha256", kFfmpegPath + std::string(tools::FFMPEG_ASSET)};
}
std::vector<std::string> deno_requests() {
    const std::string asset = kDenoPath + std::string(tools::DENO_ASSET);
    return {asset + ".sha256sum", asset};
}
std::string ytdlp_sums_request() {
    return kYtdlpPath + "SHA2-256SUMS";
}

}  // namespace zv::test
