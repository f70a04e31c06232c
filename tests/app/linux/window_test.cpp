// The real program under a virtual X server with Mesa's software OpenGL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/downloader_app.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/gui/linux/program_window.h"
#include "support/headless_screen.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "ui/screen_layout.h"

namespace zv::app {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path PROGRAM = std::filesystem::path(ZV_BINARY_DIR) / "src/zovezavorarovero";

// The title as the toolkit draws it after the intro, from a headless frame of the same size.
test::InkMask expected_title(float width, float height) {
    test::HeadlessScreen screen({width, height});
    DownloaderApp app("/tmp", job::OutputFormat::Mp4);
    for (double t : {1.0, 3.0}) {
        screen.begin_frame(t);
        app.frame();
        const std::vector<test::Quad> quads = screen.end_frame();
        if (t < 3.0)
            continue;
        const ui::ScreenLayout layout = ui::compute_layout(
            {0, 0, width, height}, t, app.error_flash_at, ui::TitleMeasure(screen.fonts()));
        const std::vector<test::Quad> letters = test::HeadlessScreen::glyphs_in(
            quads, *screen.fonts().font(ui::Face::Title, layout.title_size));
        // Wide enough on both sides to hold the cursor's slot, which must be blank by now.
        const ui::Rect box = test::bounding_box(letters);
        return test::glyph_mask(
            screen, letters,
            {layout.letter_x[0] - 8, box.top - 4, layout.letter_x[16] + 8, box.bottom + 4});
    }
    return {};
}

class WindowTest : public ::testing::Test {
  protected:
    test::TempDir home_{"zv-window"};

    // `settings`: the desktop's settings the program reads, as GLib's key file backend holds
    // them; none: the settings' defaults.
    platform::ChildProcess start_program(const test::VirtualDisplay& display,
                                         const std::string& settings = {}) {
        platform::Command command{
            PROGRAM,
            {},
            test::program_environment(display.name(), home_ / "data", home_ / "config")};
        if (!settings.empty()) {
            const std::filesystem::path file = home_ / "config/glib-2.0/settings/keyfile";
            std::filesystem::create_directories(file.parent_path());
            test::write_file(file, settings);
            for (auto& [name, value] : command.environment)
                if (name == "GSETTINGS_BACKEND")
                    value = "keyfile";
        }
        auto child = platform::ChildProcess::start(command);
        if (!child)
            throw std::runtime_error(child.error());
        return std::move(child.value());
    }

    // Starts the program at `dpi` (GLFW reads the content scale from the X resources, as
    // desktops set them) into `program` and checks the first size of its window and the minimum
    // size it asks for; the window, or nothing when none came.
    std::optional<test::WindowInfo> open_scaled(const test::VirtualDisplay& display, int dpi,
                                                std::optional<platform::ChildProcess>& program,
                                                std::pair<int, int> size,
                                                const std::string& minimum,
                                                const std::string& settings = {}) {
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        EXPECT_EQ(display
                      .run({"xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                            "RESOURCE_MANAGER", resources})
                      .status,
                  0);
        program = start_program(display, settings);
        const std::optional<test::WindowInfo> window = wait_for_window(display);
        if (!window)
            return window;
        EXPECT_EQ(std::pair(window->width, window->height), size);
        const test::ToolRun hints =
            display.run({"xprop", "-id", std::to_string(window->id), "WM_NORMAL_HINTS"});
        EXPECT_NE(hints.out.find("program specified minimum size: " + minimum), std::string::npos)
            << hints.out;
        return window;
    }

    // The title's pixels where the 980 × 620 layout puts them, each drawn as 2 × 2.
    void expect_title_twice_as_large(const test::VirtualDisplay& display,
                                     const test::WindowInfo& window) {
        const test::InkMask mask = expected_title(980, 620);  // the same logical layout
        test::Screenshot shot;
        const bool drawn = test::eventually(
            [&] {
                shot = test::grab(display, window);
                return test::mismatches(shot, mask, 2) == 0;
            },
            60s);
        EXPECT_TRUE(drawn) << test::mismatches(shot, mask, 2) << " title pixels differ";
    }

    std::optional<test::WindowInfo> wait_for_window(const test::VirtualDisplay& display) {
        std::optional<test::WindowInfo> window;
        test::eventually([&] { return (window = test::find_window(display)).has_value(); }, 60s);
        return window;
    }
};

TEST_F(WindowTest, OpensTheScreenAndClosesQuietly) {
    const test::VirtualDisplay display(1280, 1024);
    platform::ChildProcess program = start_program(display);
    platform::FileDescriptor out = program.take_stdout();
    platform::FileDescriptor err = program.take_stderr();

    const std::optional<test::WindowInfo> window = wait_for_window(display);
    ASSERT_TRUE(window) << "no window";
    EXPECT_EQ(window->width, 980);
    EXPECT_EQ(window->height, 620);
    const test::ToolRun hints = display.run(
        {"xprop", "-id", std::to_string(window->id), "WM_NORMAL_HINTS", "_NET_WM_ICON"});
    EXPECT_NE(hints.out.find("program specified minimum size: 760 by 500"), std::string::npos)
        << hints.out;
    // Every size a desktop may want, each drawn at its own size: xprop draws a pixel between
    // black and white as a shade, of which there is none.
    for (const int size : {16, 20, 24, 32, 40, 48, 64}) {
        const std::string side = std::to_string(size);
        EXPECT_NE(hints.out.find("Icon (" + side + " x " + side + ")"), std::string::npos) << size;
    }
    for (const char* shade : {"\u2591", "\u2592", "\u2593"})
        EXPECT_EQ(hints.out.find(shade), std::string::npos) << hints.out;

    // White paper, and the title's black pixels exactly where the layout puts them.
    const test::InkMask mask = expected_title(980, 620);
    ASSERT_GT(mask.inked(), 5000);
    test::Screenshot shot;
    const bool drawn = test::eventually(
        [&] {
            shot = test::grab(display, *window);
            return test::mismatches(shot, mask, 1) == 0;
        },
        60s);
    EXPECT_TRUE(drawn) << test::mismatches(shot, mask, 1) << " title pixels differ";
    EXPECT_EQ(shot.value(5, 5), 255);
    EXPECT_EQ(shot.value(975, 300), 255);

    ASSERT_TRUE(test::close_window(display.name(), window->id));
    const auto status = program.wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value(), 0);
    EXPECT_EQ(test::read_all(out), "");
    EXPECT_EQ(test::read_all(err), "");
}

TEST_F(WindowTest, AScaleOfTwoDrawsEverythingTwiceAsLarge) {
    const test::VirtualDisplay display(2048, 1600);
    std::optional<platform::ChildProcess> program;
    const auto window = open_scaled(display, 192, program, {1960, 1240}, "1520 by 1000");
    ASSERT_TRUE(window) << "no window";

    expect_title_twice_as_large(display, *window);
    ASSERT_TRUE(test::close_window(display.name(), window->id));
    EXPECT_EQ(program->wait().value(), 0);
}

// GNOME's larger text grows the whole screen alike, as a scale does, title and window included.
TEST_F(WindowTest, ALargerDesktopTextDrawsEverythingLarger) {
    const test::VirtualDisplay display(2048, 1600);
    std::optional<platform::ChildProcess> program;
    const auto window = open_scaled(display, 96, program, {1960, 1240}, "1520 by 1000",
                                    "[org/gnome/desktop/interface]\ntext-scaling-factor=2.0\n");
    ASSERT_TRUE(window) << "no window";
    expect_title_twice_as_large(display, *window);
    ASSERT_TRUE(test::close_window(display.name(), window->id));
    EXPECT_EQ(program->wait().value(), 0);
}

// At 150 % the first size is 1470 × 930, taller than a 1600 × 900 screen: the window takes the
// screen's height and keeps its width and its minimum.
TEST_F(WindowTest, TheFirstSizeFitsASmallScaledScreen) {
    const test::VirtualDisplay display(1600, 900);
    std::optional<platform::ChildProcess> program;
    const auto window = open_scaled(display, 144, program, {1470, 900}, "1140 by 750");
    ASSERT_TRUE(window) << "no window";
    ASSERT_TRUE(test::close_window(display.name(), window->id));
    EXPECT_EQ(program->wait().value(), 0);
}

TEST_F(WindowTest, WithoutADisplayItSaysWhyAndExitsWithOne) {
    test::ScopedEnv env;
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY");
    auto child = platform::ChildProcess::start({PROGRAM, {}, {}});
    ASSERT_TRUE(child) << child.error();
    platform::FileDescriptor out = child.value().take_stdout();
    platform::FileDescriptor err = child.value().take_stderr();
    const std::string output = test::read_all(out);
    const std::string error = test::read_all(err);
    EXPECT_EQ(child.value().wait().value(), 1);
    EXPECT_EQ(output, "");
    ASSERT_GT(error.size(), 8u);
    EXPECT_EQ(error.substr(0, 7), "Error: ") << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;        // one line
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;  // GLFW's own words
}

}  // namespace
}  // namespace zv::app
