#include "platform/folder_picker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/child_output.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steps = std::vector<std::vector<std::string>>;

// xdotool's standard output, empty when it could not run.
std::string xdotool(std::vector<std::string> arguments) {
    auto child = ChildProcess::start(Command{"/usr/bin/xdotool", std::move(arguments), {}});
    if (!child)
        return "";
    std::string out = test::read_all(child.value().take_stdout());
    (void)child.value().wait();
    return out;
}

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A private X server with GTK kept to itself: no portal, no session bus, no accessibility bus,
// settings in memory, and the user's recent files and bookmarks in a scratch folder.
class PickFolder : public ::testing::Test {
  protected:
    PickFolder() {
        env_.set("DISPLAY", display_.name())
            .unset("WAYLAND_DISPLAY")
            .unset("DBUS_SESSION_BUS_ADDRESS")
            .unset("DESKTOP_STARTUP_ID")
            .set("GTK_USE_PORTAL", "0")
            .set("NO_AT_BRIDGE", "1")
            .set("GSETTINGS_BACKEND", "memory")
            .set("HOME", (root_ / "home").string())
            .set("XDG_DATA_HOME", (root_ / "home/data").string())
            .set("XDG_CONFIG_HOME", (root_ / "home/config").string())
            .set("XDG_CACHE_HOME", (root_ / "home/cache").string());
        fs::create_directories(root_ / "home");
    }

    // Shows the picker and, from another thread, waits for its window, gives it the keyboard
    // and sends the xdotool `steps` in order. The picker returns only when the dialog closes.
    std::optional<fs::path> pick_with(const fs::path& start, const Steps& steps) {
        std::atomic<bool> found = false;
        std::thread driver([&] {
            std::string window;
            found = test::eventually(
                [&] {
                    window = first_line(visible_windows());
                    if (window.empty())
                        return false;
                    (void)xdotool({"windowfocus", window});
                    return first_line(xdotool({"getwindowfocus"})) == window;
                },
                20s);
            if (!found) {
                // A dialog nobody can reach would block the test for good: without its display
                // GTK ends the process, which fails the test at once.
                display_.stop();
                return;
            }
            for (const auto& step : steps)
                (void)xdotool(step);
        });
        std::optional<fs::path> chosen = pick_folder(start);
        driver.join();
        EXPECT_TRUE(found) << "the dialog's window never took the focus";
        EXPECT_EQ(visible_windows(), "") << "the closed dialog is still on the screen";
        return chosen;
    }

    static std::string visible_windows() {
        return xdotool({"search", "--onlyvisible", "--class", "."});
    }

    test::XvfbDisplay display_;
    test::TempDir root_;
    test::ScopedEnv env_;
};

TEST_F(PickFolder, EscapeCancels) {
    fs::create_directories(root_ / "start");
    EXPECT_EQ(pick_with(root_ / "start", {{"key", "Escape"}}), std::nullopt);
}

// Typed text stays ASCII: xdotool types other letters by remapping a key on the fly, which GTK
// may not have caught up with. Letters beyond ASCII come back whole in the test after this one.
TEST_F(PickFolder, GivesBackTheFolderTypedIntoTheLocation) {
    const fs::path wanted = root_ / "My videos/summer 2026 #1 100%";
    fs::create_directories(wanted);
    fs::create_directories(root_ / "start");
    EXPECT_EQ(pick_with(root_ / "start", {{"key", "ctrl+l"},
                                          {"type", "--delay", "5", wanted.string()},
                                          {"key", "Return"}}),
              wanted);
}

// Accepting at once chooses the folder the dialog shows, which proves where it started.
TEST_F(PickFolder, StartsInAnExistingFolder) {
    const fs::path start = root_ / "Téléchargements 100%";
    fs::create_directories(start / "inside");
    EXPECT_EQ(pick_with(start, {{"key", "Return"}}), start);
}

// With no usable start the dialog opens where GTK likes, here its recent files (none), where
// accepting at once does nothing; had it started in the given folder, Return would choose it.
TEST_F(PickFolder, IgnoresAStartThatIsNotAnExistingFolderWithATextName) {
    const fs::path file = root_ / "a file";
    test::write_file(file, "x");
    const fs::path not_text = root_ / "caf\xe9";
    fs::create_directories(not_text);
    for (const fs::path& start : {fs::path(), root_ / "missing", file, not_text}) {
        SCOPED_TRACE(start.string());
        EXPECT_EQ(pick_with(start, {{"key", "Return"}, {"key", "Escape"}}), std::nullopt);
    }
}

TEST(PickFolderWithoutDisplay, ReturnsNothing) {
    test::TempDir root;
    fs::create_directories(root / "start");
    test::ScopedEnv env;
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY");
    EXPECT_EQ(pick_folder(root / "start"), std::nullopt);
    EXPECT_EQ(pick_folder(root / "start"), std::nullopt);
}

}  // namespace
}  // namespace zv::platform
