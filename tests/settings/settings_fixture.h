#pragma once
// The settings tests' fixture, shared by the cases every system runs and those of one system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "settings/settings.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::settings {

// A data folder and a home of the test's own, with no download folder recorded, so the default
// folder is home/Downloads on Linux (which does not exist); on Windows the Downloads known
// folder, which the registry names whatever the environment says.
class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() {
        env_.data_home(root_ / "data").user_home(root_ / "home");
        std::filesystem::create_directories(existing_);
        std::filesystem::create_directories(other_);
    }

    std::filesystem::path config() const { return settings::config_path(); }
    std::filesystem::path default_folder() const { return platform::default_download_dir(); }

    // Saves `folder` (made first) and checks that the file names it exactly and gives it back.
    void expect_saved_and_loaded(const std::filesystem::path& folder) {
        const std::string trace = testing::PrintToString(platform::path_text(folder));
        std::filesystem::create_directories(folder);
        save_settings(folder, job::OutputFormat::Mp3);
        EXPECT_EQ(test::read_file(config()), "dir=" + platform::path_text(folder) + "\nfmt=mp3\n")
            << trace;
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, folder) << trace;
        EXPECT_EQ(settings.format, job::OutputFormat::Mp3) << trace;
    }

    test::TempDir root_{"zv-settings"};
    test::ScopedEnv env_;
    std::filesystem::path existing_ = root_ / platform::path_from_text("Mes vidéos");
    std::filesystem::path other_ = root_ / "other";
};

}  // namespace zv::settings
