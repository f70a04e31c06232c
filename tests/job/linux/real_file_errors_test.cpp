// The file-system failures the real yt-dlp (Debian's, and a current one) reports on Linux, as the
// classifier names them: its own error line, from a download from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>

#include "download/job/error_classifier.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/media_server.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

class RealFileErrors : public ::testing::Test {
  protected:
    RealFileErrors() { test::make_sample_mp4(media_ / "clip.mp4", 1); }

    // yt-dlp's last "ERROR:" line when it downloads the clip to `output` (its -o template).
    std::string error_line(const std::string& output) {
        auto child = platform::ChildProcess::start(platform::Command{
            test::ytdlp_under_test(),
            {"--ignore-config", "--no-progress", "-o", output, server_.url("clip.mp4")},
            {}});
        EXPECT_TRUE(child.ok());
        if (!child.ok())
            return {};
        // Its few lines of output wait in their pipe while the errors are read.
        const platform::FileDescriptor out = child.value().take_stdout();
        const std::string errors = test::read_all(child.value().take_stderr());
        EXPECT_NE(child.value().wait().value(), 0) << errors;
        const std::size_t at = errors.rfind("ERROR:");
        if (at == std::string::npos)
            return errors;
        return errors.substr(at, errors.find('\n', at) - at);
    }

    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
};

TEST_F(RealFileErrors, EachIsNamed) {
    test::write_file(out_ / "taken", "");
    struct Case {
        std::string output;
        ErrorCause cause;
    };
    const Case cases[] = {
        // A name longer than the file system's 255 bytes: "[Errno 36] File name too long".
        {(out_ / std::string(300, 'x')).string() + ".%(ext)s", ErrorCause::NameTooLong},
        // A folder on the way that is a file: "[Errno 17] File exists".
        {(out_ / "taken" / "clip.%(ext)s").string(), ErrorCause::FileExists},
    };
    for (const Case& c : cases) {
        const std::string line = error_line(c.output);
        EXPECT_EQ(classify_failure(line).cause, c.cause) << line;
    }
}

}  // namespace
}  // namespace zv::job
