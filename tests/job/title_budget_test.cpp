// The title's bytes in yt-dlp's file names are cut so that its longest partial name in the
// scratch folder stays within what a program that is not long-path aware may use (259
// characters on Windows, as a long user name under C:\Users reaches them).
#include "download/job/place/title_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/path_limit.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

TEST(TitleBudget, TheLongestPartialNameFitsTheLimit) {
    const std::size_t limit = platform::child_path_limit();
    // The folders' length, as the test makes them: a root and one long name.
    const auto folder_of = [](std::size_t length) {
        return fs::path("r") / std::string(length - 2, 'x');
    };
    struct Case {
        std::size_t folder;  // length of the longer scratch folder
        std::size_t budget;
    };
    const Case cases[] = {
        {60, kLongestTitleBytes},                // an ordinary profile
        {limit - 40 - 150, kLongestTitleBytes},  // just room for the whole 150 bytes
        {limit - 40 - 100, 100},                 // a long user name
        {limit - 40 - kShortestTitleBytes, kShortestTitleBytes},
        {limit - 10, kShortestTitleBytes},  // no room left: a name all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = folder_of(c.folder);
        ASSERT_EQ(platform::path_length(folder), c.folder);
        EXPECT_EQ(title_byte_budget(folder, fs::path("r") / "m"), c.budget);
        EXPECT_EQ(title_byte_budget(fs::path("r") / "p", folder), c.budget) << "either folder";
        if (c.budget > kShortestTitleBytes)
            EXPECT_LE(c.folder + c.budget + 40, limit) << "with the longest suffix";
    }
}

}  // namespace
}  // namespace zv::job
