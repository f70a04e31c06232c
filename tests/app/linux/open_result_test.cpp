// The open action of a finished job, through the Linux desktop's helpers (the file manager's
// D-Bus call made with gdbus, or xdg-open).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/app_driver.h"
#include "support/fake_tool.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/job_panel.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;
using test::AppDriver;
using test::Quad;

// Stand-ins for the desktop's helpers, alone on PATH, each recording its arguments.
class OpenResult : public ::testing::Test {
  protected:
    OpenResult() {
        driver_.open_the_row();
        env_.set("PATH", (root_ / "bin").string());
        for (const char* helper : {"gdbus", "xdg-open"})
            test::write_recording_fake(root_ / "bin" / helper,
                                       root_ / (std::string(helper) + ".args"));
        driver_.app.folder = root_ / "Mes vidéos";
        fs::create_directories(driver_.app.folder);
    }

    // Clicks the open action of a Done job with this path; the helper's arguments.
    std::optional<std::vector<std::string>> open(const std::optional<fs::path>& path,
                                                 const char* helper) {
        driver_.show(job::Done{path}, driver_.t);
        driver_.frame_at(driver_.t + 1.0);
        const std::vector<Quad> quads = driver_.frame();
        driver_.click(test::centre_of(driver_.text_starting(quads, 13, "[OUVRIR").box));
        std::optional<std::vector<std::string>> arguments;
        const fs::path record = root_ / (std::string(helper) + ".args");
        test::eventually([&] { return (arguments = test::recorded_arguments(record)).has_value(); },
                         std::chrono::seconds(20));
        return arguments;
    }

    test::TempDir root_{"zv-open"};
    test::ScopedEnv env_;
    AppDriver driver_{"/home/user/Mes vidéos"};
};

TEST_F(OpenResult, AnExistingFileIsShownSelectedAsOneEncodedUri) {
    const fs::path file = driver_.app.folder / "été 2026 #1.mp3";
    test::write_file(file, "ID3");
    const auto arguments = open(file, "gdbus");
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 10u);
    EXPECT_EQ((*arguments)[7], "org.freedesktop.FileManager1.ShowItems");
    EXPECT_EQ((*arguments)[8], "['file://" + root_.path().string() +
                                   "/Mes%20vid%C3%A9os/%C3%A9t%C3%A9%202026%20%231.mp3']");
}

TEST_F(OpenResult, WithoutAFileTheOutputFolderOpens) {
    const fs::path gone = driver_.app.folder / "parti.mp3";
    for (const std::optional<fs::path>& path : {std::optional<fs::path>(), std::optional(gone)}) {
        fs::remove(root_ / "xdg-open.args");
        const auto arguments = open(path, "xdg-open");
        ASSERT_TRUE(arguments);
        EXPECT_EQ(*arguments, std::vector<std::string>{driver_.app.folder.string()});
        EXPECT_FALSE(fs::exists(root_ / "gdbus.args"));
    }
}

// Nothing on the system opens folders: no xdg-open on PATH, or one that fails as it does when no
// program is set for them. The action's place says so until it is used again, which tries again.
TEST_F(OpenResult, WithoutAFileManagerTheActionSaysSo) {
    const fs::path record = root_ / "xdg-open.args";
    const fs::path opener = root_ / "bin" / "xdg-open";
    const auto shown_text = [&](std::string_view prefix) {
        return test::eventually(
            [&] { return !driver_.text_starting(driver_.frame(), 13, prefix).text.empty(); },
            std::chrono::seconds(20));
    };
    for (const bool failing_opener : {false, true}) {
        SCOPED_TRACE(failing_opener ? "xdg-open without a program for folders" : "no xdg-open");
        fs::remove(root_ / "bin" / "gdbus");
        fs::remove(opener);
        if (failing_opener)
            test::write_recording_fake(opener, record, 3);
        driver_.show(job::Done{std::nullopt}, driver_.t);
        driver_.frame_at(driver_.t + 1.0);
        driver_.click(test::centre_of(driver_.text_starting(driver_.frame(), 13, "[OUVRIR").box));
        ASSERT_TRUE(shown_text(ui::NO_FILE_MANAGER_TEXT));
        EXPECT_TRUE(driver_.text_starting(driver_.frame(), 13, "[OUVRIR").text.empty());
        // A file manager installed meanwhile: the notice is the action, and it opens the folder.
        fs::remove(record);
        test::write_recording_fake(opener, record);
        driver_.click(test::centre_of(
            driver_.text_starting(driver_.frame(), 13, ui::NO_FILE_MANAGER_TEXT).box));
        ASSERT_TRUE(test::eventually([&] { return test::recorded_arguments(record).has_value(); },
                                     std::chrono::seconds(20)));
        EXPECT_EQ(*test::recorded_arguments(record),
                  std::vector<std::string>{driver_.app.folder.string()});
        EXPECT_TRUE(shown_text("[OUVRIR"));
        fs::remove(record);
    }
}

}  // namespace
}  // namespace zv::app
