#include "download/job/list_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zv::job {
namespace {

using Arguments = std::vector<std::string>;

// One link stays on the command line; several go into the batch file, in their order, a link
// that begins with "-" among them; a resumed playlist skips its start; a retry of a playlist's
// failed videos names them alone.
TEST(ListCommand, SeveralLinksGoIntoTheBatchFileAndAResumedPlaylistSkipsItsStart) {
    struct Case {
        Arguments links;
        unsigned first_video;
        Arguments expected;
        const char* batch;  // the file's text; nullptr: no file
        std::vector<unsigned> only = {};
    };
    const Case cases[] = {
        {{"a"}, 1, {"--newline", "--", "a"}, nullptr},
        {{"a", "b", "-c"}, 1, {"--newline", "--batch-file", "links.txt", "--"}, "a\nb\n-c\n"},
        {{"a"}, 4, {"--newline", "--playlist-items", "4:", "--", "a"}, nullptr},
        {{"a"}, 1, {"--newline", "--playlist-items", "2,5", "--", "a"}, nullptr, {2, 5}},
        {{"a"}, 1, {"--newline", "--playlist-items", "3", "--", "a"}, nullptr, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        const test::TempDir scratch("zv-scratch");
        platform::Command command;
        command.arguments = {"--newline", "--", "a"};
        command.working_folder = scratch.path();
        ASSERT_TRUE(
            add_list_arguments(command, c.links, c.first_video, scratch / "links.txt", c.only));
        EXPECT_EQ(command.arguments, c.expected);
        if (c.batch)
            EXPECT_EQ(test::read_file(scratch / "links.txt"), c.batch);
        else
            EXPECT_FALSE(std::filesystem::exists(scratch / "links.txt"));
    }
}

// A file that cannot be written leaves the command as it was.
TEST(ListCommand, AnUnwritableBatchFileFailsAndChangesNothing) {
    const test::TempDir scratch("zv-scratch");
    platform::Command command;
    command.arguments = {"--newline", "--", "a"};
    const Arguments before = command.arguments;
    EXPECT_FALSE(add_list_arguments(command, Arguments{"a", "b"}, 1, scratch / "none" / "links.txt"));
    EXPECT_EQ(command.arguments, before);
}

}  // namespace
}  // namespace zv::job
