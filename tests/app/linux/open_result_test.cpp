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

}  // namespace
}  // namespace zv::app
