// Where the Windows program looks for the font of the characters its own two lack: a Unifont the
// user installed for themselves or for everyone, under its release's name, then Windows' own CJK
// and Korean fonts.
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

TEST(FallbackFont, AUnifontOfTheUsersOwnComesFirstThenTheSystemsFonts) {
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
    const std::vector<fs::path> expected = {
        user / "unifont-15.1.05.otf", user / "unifont-15.0.01.ttf", system / "Unifont.otf",
        system / "msyh.ttc",          system / "msgothic.ttc",      system / "malgun.ttf"};
    EXPECT_EQ(fallback_font_paths(), expected);

    // Without a data folder of the user's the system's fonts still serve.
    env.unset("LOCALAPPDATA");
    EXPECT_EQ(fallback_font_paths(), std::vector<fs::path>(expected.begin() + 2, expected.end()));
}

}  // namespace
}  // namespace zv::platform
