#pragma once
// The real tools the Linux job tests run.
#include <filesystem>

namespace zv::test {

// The yt-dlp that real jobs of the tests run: the one ZV_TEST_YTDLP names, or else Debian's.
// The test build runs the real-tool tests once more with a current yt-dlp named there.
std::filesystem::path ytdlp_under_test();

}  // namespace zv::test
