// "[CHANGER]" opens the desktop's folder dialog (GTK on a private X server) and keeps its answer.
#include <gtest/gtest.h>

#include "support/app_driver.h"
#include "support/dialog_driver.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;
using Steps = test::DialogDriver::Steps;

class ChangeFolder : public ::testing::Test {
  protected:
    ChangeFolder() {
        test::use_private_desktop(env_, display_.name(), root_ / "home");
        fs::create_directories(start_);
        driver_.app.folder = start_;
        driver_.open_the_row();
    }

    fs::path config() const { return root_ / "home/data/ZovezaVorarovero/config.txt"; }

    // Clicks "[CHANGER]"; the frame of the release waits in the dialog, which the driver works
    // through `steps`.
    void change_with(const Steps& steps) {
        const auto action = driver_.text_starting(driver_.frame(), 13, "[CHANGER]");
        ASSERT_EQ(action.text, "[CHANGER]");
        driver_.point_at(test::centre_of(action.box));
        driver_.screen.set_button(true);
        driver_.frame();
        driver_.screen.set_button(false);
        test::DialogDriver dialog(steps, [this] { display_.stop(); });
        driver_.frame();
        EXPECT_TRUE(dialog.finish()) << "the dialog's window never took the focus";
    }

    test::VirtualDisplay display_;
    test::TempDir root_{"zv-folder"};
    test::ScopedEnv env_;
    const fs::path start_ = root_ / "Vidéos";
    test::AppDriver driver_{"/nowhere", job::OutputFormat::Wav};
};

TEST_F(ChangeFolder, AChosenFolderIsKeptShownAndSaved) {
    const fs::path wanted = root_ / "My music/2026";
    fs::create_directories(wanted);
    change_with({{"key", "ctrl+l"}, {"type", "--delay", "5", wanted.string()}, {"key", "Return"}});
    EXPECT_EQ(driver_.app.folder, wanted);
    EXPECT_EQ(test::read_file(config()), "dir=" + wanted.string() + "\nfmt=wav\n");
    const auto label = driver_.text_starting(driver_.frame(), 13, "DOSSIER");
    EXPECT_EQ(label.text, "DOSSIER  " + wanted.string());
}

// Accepting at once chooses the folder the dialog shows, which proves where it started.
TEST_F(ChangeFolder, TheDialogStartsInTheCurrentFolder) {
    change_with({{"key", "Return"}});
    EXPECT_EQ(driver_.app.folder, start_);
    EXPECT_EQ(test::read_file(config()), "dir=" + start_.string() + "\nfmt=wav\n");
}

TEST_F(ChangeFolder, CancellingChangesAndWritesNothing) {
    change_with({{"key", "Escape"}});
    EXPECT_EQ(driver_.app.folder, start_);
    EXPECT_FALSE(fs::exists(config()));
}

}  // namespace
}  // namespace zv::app
