// A tool the system refused to start: what the user is told. A tool found in place moments
// before and missing at its start was taken away (a quarantine), which the message says; one
// still there that cannot start lacks something else, and gets no such message.
#include "download/shared/refused_program.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zv::job {
namespace {

TEST(RefusedProgram, AVanishedToolIsNamedAsSuch) {
    const test::TempDir dir{"zv-refused"};
    test::write_file(dir / "ffmpeg.exe", "still here");
    const Error missing{"No such file", std::make_error_code(std::errc::no_such_file_or_directory)};
    EXPECT_EQ(refused_program_message(missing, dir / "yt-dlp.exe"),
              "YT-DLP.EXE A DISPARU \u00B7 V\u00C9RIFIEZ LA QUARANTAINE DE L'ANTIVIRUS");
    EXPECT_EQ(refused_program_message(missing, dir / "ffmpeg.exe"), std::nullopt);
    EXPECT_EQ(
        refused_program_message(Error{"denied", std::make_error_code(std::errc::permission_denied)},
                                dir / "yt-dlp.exe"),
        std::nullopt);
    EXPECT_EQ(refused_program_message(Error{"no number"}, dir / "yt-dlp.exe"), std::nullopt);
}

}  // namespace
}  // namespace zv::job
