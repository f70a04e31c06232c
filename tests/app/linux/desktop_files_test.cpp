// What `cmake --install` lays out for the desktop: launcher, hicolor icons, AppStream record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace zv::app {
namespace {

constexpr const char* APP_ID = "com.tovira.ZovezaVorarovero";

test::ToolRun run(const std::vector<std::string>& argv) {
    return test::run_tool(argv, "");
}

TEST(DesktopFiles, InstallPutsLauncherIconsAndRecordInPlace) {
    const test::TempDir prefix("zv-install");
    const test::ToolRun install =
        run({"cmake", "--install", ZV_BINARY_DIR, "--prefix", prefix.path().string()});
    ASSERT_EQ(install.status, 0) << install.out;
    const std::filesystem::path share = prefix / "share";
    // The program in a folder of its own, reached through a link on PATH.
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "lib/zovezavorarovero/zovezavorarovero"));
    EXPECT_EQ(std::filesystem::read_symlink(prefix / "bin/zovezavorarovero"),
              "../lib/zovezavorarovero/zovezavorarovero");
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(std::filesystem::is_regular_file(share / "icons/hicolor" / folder / "apps" /
                                                     (std::string(APP_ID) + ".png")))
            << folder;
    }
    const std::filesystem::path desktop =
        share / "applications" / (std::string(APP_ID) + ".desktop");
    const std::filesystem::path metainfo =
        share / "metainfo" / (std::string(APP_ID) + ".metainfo.xml");
    ASSERT_TRUE(std::filesystem::is_regular_file(desktop));
    ASSERT_TRUE(std::filesystem::is_regular_file(metainfo));

    const test::ToolRun launcher = run({"desktop-file-validate", desktop.string()});
    EXPECT_EQ(launcher.status, 0) << launcher.out;
    const test::ToolRun record = run({"appstreamcli", "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(record.status, 0) << record.out;
    const std::string text = test::read_file(metainfo);
    // The release history is written by hand, and must name the version built.
    EXPECT_NE(text.find("<release version=\"" ZV_VERSION "\""), std::string::npos) << text;
    EXPECT_NE(test::read_file(desktop).find("Icon=" + std::string(APP_ID)), std::string::npos);
}

}  // namespace
}  // namespace zv::app
