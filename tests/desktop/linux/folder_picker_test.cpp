#include "platform/folder_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/dialog_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// The caller's title, which the dialog shows as it is given.
constexpr std::string_view kTitle = "CHOISIR UN DOSSIER POUR L'ESSAI";

using Steps = test::DialogDriver::Steps;

class PickFolder : public ::testing::Test {
  protected:
    PickFolder() { test::use_private_desktop(env_, display_.name(), root_ / "home"); }

    // Shows the picker while a driver waits for its window, gives it the keyboard and sends the
    // xdotool `steps` in order. The picker returns only when the dialog closes; a dialog nobody
    // can reach would block the test for good, so then the display goes, and GTK ends the
    // process without it, which fails the test at once.
    std::optional<fs::path> pick_with(const fs::path& start, const Steps& steps) {
        test::DialogDriver driver(steps, [this] { display_.stop(); });
        std::optional<fs::path> chosen = pick_folder(start, kTitle);
        EXPECT_TRUE(driver.finish()) << "the dialog's window never took the focus";
        EXPECT_EQ(driver.title(), kTitle);
        EXPECT_EQ(test::visible_windows(), "") << "the closed dialog is still on the screen";
        return chosen;
    }

    test::VirtualDisplay display_;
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
    EXPECT_EQ(pick_folder(root / "start", kTitle), std::nullopt);
    EXPECT_EQ(pick_folder(root / "start", kTitle), std::nullopt);
}

}  // namespace
}  // namespace zv::platform
