// Where the Windows program looks for the fonts of the characters its own two lack: a Unifont the
// user installed for themselves or for everyone, under its release's name, then Windows' own fonts
// of each script.
#include "platform/fallback_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

TEST(FallbackFont, TheNewestUnifontComesFirstThenEachScriptsSystemFont) {
    test::TempDir root{"zv-fonts"};
    const fs::path user = root / "Local/Microsoft/Windows/Fonts";
    const fs::path system = root / "Windows/Fonts";
    fs::create_directories(user);
    fs::create_directories(system);
    for (const fs::path& file : {user / "unifont-15.1.05.otf", user / "unifont-15.0.01.ttf",
                                 user / "unifont_upper-15.1.05.otf", user / "arial.ttf",
                                 system / "Unifont.otf", system / "msyh.ttc"}) {
        std::ofstream(file) << "font";
    }
    test::ScopedEnv env;
    env.set("LOCALAPPDATA", (root / "Local").string()).set("WINDIR", (root / "Windows").string());
    // Every script's font of Windows' own, each for what the ones before it lack.
    std::vector<fs::path> expected = {user / "unifont-15.1.05.otf"};
    for (const char* name : {"segoeui.ttf", "Nirmala.ttc", "Nirmala.ttf", "LeelawUI.ttf",
                             "msyh.ttc", "malgun.ttf", "msgothic.ttc", "seguisym.ttf"})
        expected.push_back(system / name);
    EXPECT_EQ(fallback_font_paths(), expected);

    // Without a data folder of the user's the system's Unifont comes first.
    env.unset("LOCALAPPDATA");
    expected.front() = system / "Unifont.otf";
    EXPECT_EQ(fallback_font_paths(), expected);
}

}  // namespace
}  // namespace zv::platform
