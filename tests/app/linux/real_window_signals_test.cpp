// What the real program's window tells the desktop and takes from the keyboard: the percentage in
// its title, a request for attention, the field's shortcuts on a French keyboard.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

// While a job runs the title carries the bar's percentage; a job that ends while another window
// has the keyboard marks the window urgent, until the window has it again.
TEST_F(RealProgram, TheTitleCarriesThePercentageAndAJobBehindAnotherWindowAsksForAttention) {
    start();
    ASSERT_TRUE(window_);
    const std::string id = std::to_string(window_->id);
    const auto property = [&](const std::string& name) {
        return display_.run({"xprop", "-id", id, name}).out;
    };
    const auto urgent = [&] {
        return property("WM_HINTS").find("urgency hint bit is set") != std::string::npos;
    };
    type_link(server_.url("held/long.mp4"));
    press_download();
    // The first quarter of the file arrives, the rest waits for the gate.
    std::string title;
    ASSERT_TRUE(test::eventually([&] {
        title = property("_NET_WM_NAME");
        const std::size_t mark = title.find(" % \u00B7 ZovezaVorarovero\"");
        return mark != std::string::npos && mark > 0 && title[mark - 1] > '0' &&
               title[mark - 1] <= '9';
    })) << title;
    EXPECT_FALSE(urgent());

    // Another program's window takes the keyboard.
    platform::Command other{"/usr/bin/xmessage", {"-name", "autre", "autre fen\u00EAtre"}, {}};
    other.environment.emplace_back("DISPLAY", display_.name());
    auto started = platform::ChildProcess::start(other);
    ASSERT_TRUE(started) << started.error();
    platform::ChildProcess xmessage = std::move(started.value());
    std::string other_id;
    ASSERT_TRUE(test::eventually([&] {
        const test::ToolRun found =
            display_.run({"xdotool", "search", "--onlyvisible", "--classname", "autre"});
        other_id = found.out.substr(0, found.out.find('\n'));
        return !other_id.empty();
    })) << "no other window";
    xdotool({"windowfocus", "--sync", other_id});

    server_.open_gate();
    const test::InkMask done = panel_line(job::Done{out_ / "long.mp4"});
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_TRUE(test::eventually(urgent)) << property("WM_HINTS");
    EXPECT_NE(property("_NET_WM_NAME").find("= \"ZovezaVorarovero\""), std::string::npos)
        << property("_NET_WM_NAME");

    // Back in the window the request has been seen.
    xdotool({"windowfocus", "--sync", id});
    EXPECT_TRUE(test::eventually([&] { return !urgent(); })) << property("WM_HINTS");
    platform::end_process_tree(static_cast<std::uint32_t>(xmessage.pid()), 0ms);
    (void)xmessage.wait();
}

// On a French keyboard the field's shortcuts follow the letters the keys type: Ctrl+A and Ctrl+Z
// lie where a US keyboard has Q and W, and C, V and X where it has them.
TEST_F(RealProgram, TheFieldsShortcutsFollowAFrenchKeyboard) {
    ASSERT_EQ(display_.run({"setxkbmap", "fr"}).status, 0);
    start();
    ASSERT_TRUE(window_);
    type_link("youtu.be/abcdef");
    const auto field_shows = [&](const std::string& text) {
        return shows(matching(link_in_field(text)), 20s);
    };
    hold_key("ctrl+a");
    xdotool({"type", "--delay", "5", "x"});
    ASSERT_TRUE(field_shows("x")) << "Ctrl+A selected nothing";
    // The typing first, then the text it replaced.
    hold_key("ctrl+z");
    hold_key("ctrl+z");
    ASSERT_TRUE(field_shows("youtu.be/abcdef")) << "Ctrl+Z took nothing back";
    hold_key("ctrl+a");
    hold_key("ctrl+x");
    hold_key("ctrl+v");
    hold_key("ctrl+v");
    EXPECT_TRUE(field_shows("youtu.be/abcdefyoutu.be/abcdef")) << "Ctrl+X and Ctrl+V";
    hold_key("ctrl+a");
    hold_key("ctrl+c");
    hold_key("ctrl+v");
    xdotool({"type", "--delay", "5", "d"});
    EXPECT_TRUE(field_shows("youtu.be/abcdefyoutu.be/abcdefd")) << "Ctrl+C";
}

// Keys typed and a link pasted as soon as the window is there, while the intro still runs, are
// kept; once the row is open the field has the keyboard, and Ctrl+V adds to it without a click.
TEST_F(RealProgram, TheFieldKeepsKeysOfTheIntroAndPastesWithoutAClick) {
    start(false);
    ASSERT_TRUE(window_);
    take_keyboard();
    set_clipboard("youtu.be/");
    xdotool({"type", "--delay", "5", "https://"});
    hold_key("ctrl+v");
    ASSERT_TRUE(shows(matching(link_in_field("https://youtu.be/")), 60s))
        << "the field never showed what the intro took";
    set_clipboard("x?t=1");
    hold_key("ctrl+v");
    EXPECT_TRUE(shows(matching(link_in_field("https://youtu.be/x?t=1")), 20s))
        << "Ctrl+V did not reach the field";
}

}  // namespace
}  // namespace zv::app
