// A cancel during the extraction of a tool archive. The archive is fed through a named pipe,
// which only POSIX systems have.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <thread>

#include "download/tools/ffmpeg_archive.h"
#include "download/tools/tool_archive.h"
#include "support/folder_names.h"
#include "support/make_archive.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
class CancelExtraction : public ::testing::Test {
  protected:
    test::TempDir bin_{"zv-bin"};
    test::ProgressJob job_;
};

// The archive arrives through a pipe, so that the pass is held inside its second tool while the
// cancel comes: the first tool is unpacked by then, though not yet in place.
TEST_F(CancelExtraction, StopsThePassAndTakesBackWhatItInstalled) {
    const fs::path made = bin_ / "made.tar.xz";
    test::write_file(bin_ / "big", test::some_bytes(1 << 20));
    test::make_archive(made, "tar.xz",
                       {"bin/ffprobe=probe", "bin/ffmpeg=@" + (bin_ / "big").string()});
    const std::string bytes = test::read_file(made);
    fs::remove(made);
    fs::remove(bin_ / "big");
    const fs::path pipe = bin_ / "ffmpeg.tar.xz";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    bool first_unpacked = false;
    std::thread feeder([&] {
        // The pass may stop reading before all is written; that write then fails instead of
        // raising SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        std::ofstream out(pipe, std::ios::binary);
        // The first half holds ffprobe whole and the start of ffmpeg, which does not compress.
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
        out.flush();
        first_unpacked =
            test::eventually([&] { return fs::exists(unpacking_path(bin_ / "ffprobe")); });
        job_.with_lock([](job::JobState& state) { state.cancel_requested = true; });
        out.write(bytes.data() + bytes.size() / 2,
                  static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
    });
    Status result = extract_ffmpeg(pipe, job_);
    feeder.join();
    EXPECT_TRUE(first_unpacked);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    EXPECT_EQ(test::names_in(bin_.path()), (std::set<std::string>{"ffmpeg.tar.xz"}))
        << "neither tool is left, nor a half-written one; the archive stays";
}

}  // namespace
}  // namespace zv::tools
