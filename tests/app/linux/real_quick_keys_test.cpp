// The real window's field under the shortest key taps xdotool sends (press and release with no
// delay, quicker than a frame): each shortcut still acts, in its order, and a paste takes the
// links out of what was copied.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

TEST_F(RealProgram, ShortcutsTappedQuickerThanAFrameAllActInTheirOrder) {
    start();
    ASSERT_TRUE(window_);
    take_keyboard();
    ASSERT_TRUE(map_shows("link .* focused")) << items_.text();
    const auto tap = [&](std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"key", "--delay", "0"});
        xdotool(keys);
    };
    const auto field_holds = [&](const std::string& text) {
        return map_shows("text " + test::regex_escaped(text));
    };

    set_clipboard("Regarde \u00E7a : https://youtu.be/abc");
    tap({"ctrl+v"});
    ASSERT_TRUE(field_holds("https://youtu.be/abc")) << items_.text();

    const std::string long_link = "https://www.youtube.com/watch?v=" + std::string(100, 'L');
    set_clipboard(long_link);
    tap({"ctrl+a", "ctrl+v"});
    ASSERT_TRUE(field_holds(long_link)) << items_.text();
    ASSERT_TRUE(map_shows("link .* scrolled focused")) << items_.text();

    // Over the long link, a short one is shown from its start.
    set_clipboard("https://youtu.be/abc");
    tap({"ctrl+a", "ctrl+v"});
    ASSERT_TRUE(field_holds("https://youtu.be/abc")) << items_.text();
    EXPECT_TRUE(map_shows("link [0-9 ]* focused")) << items_.text();
    EXPECT_TRUE(shows(matching(link_in_field("https://youtu.be/abc")), 20s))
        << "the short link is not shown from its start";

    // One Ctrl+Z gives back what the paste replaced.
    tap({"ctrl+z"});
    EXPECT_TRUE(field_holds(long_link)) << items_.text();

    // A text without a link leaves the field as it was, and says so.
    set_clipboard("bonjour a tous");
    tap({"ctrl+a", "ctrl+v"});
    EXPECT_TRUE(map_shows("link .* no-link( scrolled)? focused")) << items_.text();
    EXPECT_TRUE(field_holds(long_link)) << items_.text();

    // Typing after a shortcut in the same burst comes after it.
    tap({"ctrl+a", "h", "t", "t", "p", "s", "colon", "slash", "slash", "x", "period", "f", "r",
         "slash", "1"});
    EXPECT_TRUE(field_holds("https://x.fr/1")) << items_.text();
}

}  // namespace
}  // namespace zv::app
