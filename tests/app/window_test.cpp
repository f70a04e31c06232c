// The real program under a virtual X server with Mesa's software OpenGL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/downloader_app.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/headless_screen.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "ui/screen_layout.h"

namespace zv::app {
namespace {

using namespace std::chrono_literals;

// The built executable runs as a separate process, so these tests judge it by its window, its
// output and its exit status.
const std::filesystem::path PROGRAM = std::filesystem::path(ZV_BINARY_DIR) / "src/zovezavorarovero";

// Sizes are X pixels, not logical ones: at a scale of 2 the 980 wide window reads 1960.
struct WindowInfo {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
};

// The program's window as xwininfo finds it by its title, once it is shown.
std::optional<WindowInfo> find_window(const test::VirtualDisplay& display) {
    // A failing xwininfo is normal while no window has the title yet, so it counts as "not found"
    // and the caller can ask again.
    const test::ToolRun run = display.run({"xwininfo", "-name", "ZovezaVorarovero"});
    if (run.status != 0)
        return std::nullopt;
    // A window exists before it is mapped, and its contents can't be grabbed until it is viewable.
    if (run.out.find("Map State: IsViewable") == std::string::npos)
        return std::nullopt;
    WindowInfo info;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The label is 11 characters long. Base 16 accepts the 0x prefix, and stoul stops at the
        // space before the window's title.
        if (const auto at = line.find("Window id: "); at != std::string::npos) {
            info.id = std::stoul(line.substr(at + 11), nullptr, 16);
        } else if (const auto w = line.find("Width: "); w != std::string::npos) {
            // The search is case-sensitive, so the "Border width: " line is not taken for the
            // width.
            info.width = std::stoi(line.substr(w + 7));
        } else if (const auto h = line.find("Height: "); h != std::string::npos) {
            info.height = std::stoi(line.substr(h + 8));
        }
    }
    return info;
}

// What a screen grab of the window holds: 8-bit red, green, blue per pixel.
struct Screenshot {
    int width = 0;
    int height = 0;
    // Rows run from the top with no header or padding, so a complete grab holds exactly width *
    // height * 3 bytes.
    std::string rgb;
    // The result is 255 only when all three channels are. Coordinates are not checked, so they
    // must lie inside a complete grab. In a 980 wide picture, pixel (5, 5) starts at byte (5 * 980
    // + 5) * 3 = 14715.
    int value(int x, int y) const {  // the darkest channel
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return std::min({static_cast<unsigned char>(rgb[at]),
                         static_cast<unsigned char>(rgb[at + 1]),
                         static_cast<unsigned char>(rgb[at + 2])});
    }
};

// Raw rgb output carries no size, so the size found earlier is used. If the grab fails or the
// window has changed size, the byte count no longer fits, which title_mismatches reports as -1.
Screenshot grab(const test::VirtualDisplay& display, const WindowInfo& window) {
    const test::ToolRun run =
        display.run({"import", "-window", std::to_string(window.id), "-depth", "8", "rgb:-"});
    return {window.width, window.height, run.out};
}

// The title as the toolkit draws it after the intro, from a headless frame of the same size:
// per logical pixel of the title band, 1 inked, 0 blank, -1 partly covered (not compared).
struct TitleMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<int> cells;
};

// Draws two frames with one app, at 1 and 3 seconds, and builds the mask from the second. The
// glyph quads give the box, and their coverage fills its cells.
TitleMask expected_title(float width, float height) {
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
        TitleMask mask;
        float top = 1e9f, bottom = -1e9f;
        for (const test::Quad& q : letters) {
            top = std::min(top, q.rect.top);
            bottom = std::max(bottom, q.rect.bottom);
        }
        // The margin of 8 pixels at the sides and 4 above and below puts blank paper in the mask,
        // so stray ink around the title counts too. The title has 16 letters, so letter_x[16] is
        // the entry after the last one. Every glyph must lie inside this box, because the cell
        // index below relies on it.
        mask.left = static_cast<int>(layout.letter_x[0]) - 8;
        mask.top = static_cast<int>(top) - 4;
        mask.width = static_cast<int>(layout.letter_x[16]) + 8 - mask.left;
        mask.height = static_cast<int>(bottom) + 4 - mask.top;
        mask.cells.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
        for (const test::Quad& q : letters) {
            const std::vector<int> coverage = screen.coverage(q);
            const int w = static_cast<int>(q.rect.width());
            for (std::size_t i = 0; i < coverage.size(); ++i) {
                // Coverage is stored row by row across the quad: with w = 20, entry 45 is column 5
                // of row 2.
                const int x = static_cast<int>(q.rect.left) + static_cast<int>(i) % w - mask.left;
                const int y = static_cast<int>(q.rect.top) + static_cast<int>(i) / w - mask.top;
                int& cell = mask.cells[static_cast<std::size_t>(y) * mask.width + x];
                // Nearly empty coverage keeps the cell as it was, so the blank edge of one glyph
                // can't erase the ink of a neighbour it overlaps. Values from 6 to 249 are
                // smoothed edges and become -1.
                cell = coverage[i] >= 250 ? 1 : (coverage[i] <= 5 ? cell : -1);
            }
        }
        return mask;
    }
    return {};
}

// Pixels of the screenshot that differ from the mask drawn `scale` times larger.
int title_mismatches(const Screenshot& shot, const TitleMask& mask, int scale) {
    // This also guards the unchecked reads below. Callers wait for 0, so -1 makes them grab again.
    if (shot.rgb.size() != static_cast<std::size_t>(shot.width) * shot.height * 3)
        return -1;
    int mismatches = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const int cell = mask.cells[static_cast<std::size_t>(y) * mask.width + x];
            if (cell < 0)
                continue;
            // One logical cell covers scale × scale screen pixels. At scale 2, a cell at logical
            // (110, 70) is checked at x 220 and 221, y 140 and 141.
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const int v =
                        shot.value((mask.left + x) * scale + dx, (mask.top + y) * scale + dy);
                    // Both colours get the same tolerance of 24: ink passes up to 24, paper from
                    // 231, which is 255 - 24.
                    mismatches += cell == 1 ? v > 24 : v < 231;
                }
            }
        }
    }
    return mismatches;
}

class WindowTest : public ::testing::Test {
  protected:
    // Belongs to the fixture, so the directory outlives the child process held by the test body.
    test::TempDir home_{"zv-window"};

    platform::ChildProcess start_program(const test::VirtualDisplay& display) {
        // Under AddressSanitizer the leak check stays off for the windowed run: GLFW unloads
        // the X and OpenGL libraries it opened before the check runs, so their leaks show up
        // as "<unknown module>", which no suppression can name. Our own code is leak-checked by
        // the headless frame tests.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The sanitizer takes the last value of a repeated option, so appending overrides an
        // earlier detect_leaks and keeps the caller's other options.
        const std::string asan_options =
            std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
        // Software rendering keeps the pixels independent of the machine's graphics card, and the
        // XDG paths point the program at the temporary directory instead of the user's own.
        platform::Command command{PROGRAM,
                                  {},
                                  {{"ASAN_OPTIONS", asan_options},
                                   {"DISPLAY", display.name()},
                                   {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                   {"XDG_DATA_HOME", (home_ / "data").string()},
                                   {"XDG_CONFIG_HOME", (home_ / "config").string()}}};
        auto child = platform::ChildProcess::start(command);
        // ASSERT macros can't be used in a function that returns a value; the test framework
        // reports the exception as a failure.
        if (!child)
            throw std::runtime_error(child.error());
        return std::move(child.value());
    }

    std::optional<WindowInfo> wait_for_window(const test::VirtualDisplay& display) {
        std::optional<WindowInfo> window;
        // Each try overwrites the result, so after a timeout it is the last, empty one, and the
        // caller must check it.
        test::eventually([&] { return (window = find_window(display)).has_value(); }, 60s);
        return window;
    }
};

// Asks the window to close as a window manager would (at the end of this file: Xlib's macros
// would clash with the test framework's names).
bool close_window(const std::string& display_name, unsigned long window);

TEST_F(WindowTest, OpensTheScreenAndClosesQuietly) {
    const test::VirtualDisplay display(1280, 1024);
    platform::ChildProcess program = start_program(display);
    platform::FileDescriptor out = program.take_stdout();
    platform::FileDescriptor err = program.take_stderr();

    const std::optional<WindowInfo> window = wait_for_window(display);
    ASSERT_TRUE(window) << "no window";
    EXPECT_EQ(window->width, 980);
    EXPECT_EQ(window->height, 620);
    const test::ToolRun hints = display.run(
        {"xprop", "-id", std::to_string(window->id), "WM_NORMAL_HINTS", "_NET_WM_ICON"});
    EXPECT_NE(hints.out.find("program specified minimum size: 760 by 500"), std::string::npos)
        << hints.out;
    EXPECT_NE(hints.out.find("Icon (64 x 64)"), std::string::npos);

    // White paper, and the title's black pixels exactly where the layout puts them.
    const TitleMask mask = expected_title(980, 620);
    // A mask without ink would match a blank white window, so the comparison means something only
    // with plenty of black cells.
    ASSERT_GT(std::count(mask.cells.begin(), mask.cells.end(), 1), 5000);
    Screenshot shot;
    // The window is viewable before the title has reached its final look, so grabs repeat until
    // one matches. The last grab stays in shot for the checks that follow.
    const bool drawn = test::eventually(
        [&] {
            shot = grab(display, *window);
            return title_mismatches(shot, mask, 1) == 0;
        },
        60s);
    EXPECT_TRUE(drawn) << title_mismatches(shot, mask, 1) << " title pixels differ";
    EXPECT_EQ(shot.value(5, 5), 255);
    EXPECT_EQ(shot.value(975, 300), 255);

    ASSERT_TRUE(close_window(display.name(), window->id));
    // The close request is only sent, not answered, so the exit status has to be waited for.
    const auto status = program.wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value(), 0);
    EXPECT_EQ(test::read_all(out), "");
    EXPECT_EQ(test::read_all(err), "");
}

TEST_F(WindowTest, AScaleOfTwoDrawsEverythingTwiceAsLarge) {
    // The screen must have room for the doubled window of 1960 × 1240.
    const test::VirtualDisplay display(2048, 1600);
    // GLFW reads the content scale from the X resources, as desktops set them.
    ASSERT_EQ(display
                  .run({"xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                        "RESOURCE_MANAGER", "Xft.dpi:\t192\n"})
                  .status,
              0);
    // Started after the resource is set, because GLFW reads it while initialising. The scale is
    // 192 / 96 = 2.
    platform::ChildProcess program = start_program(display);
    const std::optional<WindowInfo> window = wait_for_window(display);
    ASSERT_TRUE(window) << "no window";
    EXPECT_EQ(window->width, 1960);
    EXPECT_EQ(window->height, 1240);
    const test::ToolRun hints =
        display.run({"xprop", "-id", std::to_string(window->id), "WM_NORMAL_HINTS"});
    EXPECT_NE(hints.out.find("program specified minimum size: 1520 by 1000"), std::string::npos)
        << hints.out;

    const TitleMask mask = expected_title(980, 620);  // the same logical layout
    Screenshot shot;
    const bool drawn = test::eventually(
        [&] {
            shot = grab(display, *window);
            return title_mismatches(shot, mask, 2) == 0;
        },
        60s);
    EXPECT_TRUE(drawn) << title_mismatches(shot, mask, 2) << " title pixels differ";
    ASSERT_TRUE(close_window(display.name(), window->id));
    EXPECT_EQ(program.wait().value(), 0);
}

TEST_F(WindowTest, WithoutADisplayItSaysWhyAndExitsWithOne) {
    test::ScopedEnv env;
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY");
    // The command sets no variables of its own, so the two had to be removed from this process for
    // the child to start without them.
    auto child = platform::ChildProcess::start({PROGRAM, {}, {}});
    ASSERT_TRUE(child) << child.error();
    platform::FileDescriptor out = child.value().take_stdout();
    platform::FileDescriptor err = child.value().take_stderr();
    const std::string output = test::read_all(out);
    const std::string error = test::read_all(err);
    EXPECT_EQ(child.value().wait().value(), 1);
    EXPECT_EQ(output, "");
    // "Error: " and the newline make 8 characters, so a longer text has a message between them.
    ASSERT_GT(error.size(), 8u);
    EXPECT_EQ(error.substr(0, 7), "Error: ") << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;        // one line
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;  // GLFW's own words
}

}  // namespace

}  // namespace zv::app

#include <X11/Xlib.h>

namespace zv::app {
namespace {

// Uses its own connection to the X server. True means the request was sent, not that the window
// has closed.
bool close_window(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW lets the program shut down by itself and
    // return its status; killing the client would cut its connection instead.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, hence data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; closing the connection flushes it to the server.
    XCloseDisplay(display);
    return true;
}

}  // namespace
}  // namespace zv::app
