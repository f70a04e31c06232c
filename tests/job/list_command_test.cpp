#include "download/job/list_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::job {
namespace {

using Arguments = std::vector<std::string>;

TEST(ListCommand, MoreLinksFollowTheFirstAndAResumedPlaylistSkipsItsStart) {
    struct Case {
        Arguments more_links;
        unsigned first_video;
        Arguments expected;
    };
    const Case cases[] = {
        {{}, 1, {"--newline", "--", "a"}},
        {{"b", "-c"}, 1, {"--newline", "--", "a", "b", "-c"}},
        {{}, 4, {"--newline", "--playlist-items", "4:", "--", "a"}},
    };
    for (const Case& c : cases) {
        platform::Command command;
        command.arguments = {"--newline", "--", "a"};
        add_list_arguments(command, c.more_links, c.first_video);
        EXPECT_EQ(command.arguments, c.expected) << c.first_video;
    }
}

}  // namespace
}  // namespace zv::job
