#include "platform/unexpanded_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/process.h"
#include "support/child_output.h"

namespace zv::platform {
namespace {

// What Python's own expansion, as yt-dlp applies it, makes of `text` here.
std::string expanded_by_python(const std::string& text) {
    auto child = ChildProcess::start(
        Command{"/usr/bin/python3",
                {"-c", "import os, sys; sys.stdout.write(os.path.expandvars("
                       "os.path.expanduser(sys.argv[1])))",
                 text},
                {{"HOME", "/elsewhere"}, {"ZV_SET", "set"}}});
    if (!child)
        return "(not started)";
    std::string out = test::read_all(child.value().take_stdout());
    (void)child.value().wait();
    return out;
}

// Linux's expansion has no escape: a path is given as it is where nothing in it would be
// expanded, and refused where something would, set or not in the child's environment.
TEST(UnexpandedPath, APathIsKeptWhereNothingInItExpands) {
    struct Case {
        const char* path;
        bool kept;
    };
    const Case cases[] = {
        {"/home/l\u00E9a/Vid\u00E9os", true},
        {"/data/prix 5$/x", true},
        {"/data/a$/b$-c$.d", true},
        {"/data/$$/x", true},
        {"/data/$HOME/x", false},
        {"/data/${HOME}/x", false},
        {"/data/$ZV_NOT_SET/x", false},
        {"/data/$1/x", false},
        {"/data/$_x", false},
        {"~/x", false},
        {"/data/~/x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<std::string> text = unexpanded_path_text(c.path);
        EXPECT_EQ(text.has_value(), c.kept);
        if (text)
            EXPECT_EQ(expanded_by_python(*text), c.path);
    }
}

}  // namespace
}  // namespace zv::platform
