#include "platform/folders.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(DataDir, FollowsTheXdgRule) {
    struct Case {
        std::optional<std::string> xdg_data_home, home, tmpdir;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", std::nullopt, "/x/data/ZovezaVorarovero"},
        {"", "/home/u", std::nullopt, "/home/u/.local/share/ZovezaVorarovero"},
        {"relative/data", "/home/u", std::nullopt, "/home/u/.local/share/ZovezaVorarovero"},
        {std::nullopt, "/home/u", std::nullopt, "/home/u/.local/share/ZovezaVorarovero"},
        {std::nullopt, std::nullopt, "/var/tmp", "/var/tmp/ZovezaVorarovero"},
        {std::nullopt, std::nullopt, "", "/tmp/ZovezaVorarovero"},
        {std::nullopt, std::nullopt, std::nullopt, "/tmp/ZovezaVorarovero"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        auto apply = [&](const char* name, const std::optional<std::string>& value) {
            value ? env.set(name, *value) : env.unset(name);
        };
        apply("XDG_DATA_HOME", c.xdg_data_home);
        apply("HOME", c.home);
        apply("TMPDIR", c.tmpdir);
        EXPECT_EQ(data_dir(), std::filesystem::path(c.expected));
        EXPECT_EQ(bin_dir(), std::filesystem::path(c.expected) / "bin");
        EXPECT_EQ(tmp_dir(), std::filesystem::path(c.expected) / "tmp");
        EXPECT_EQ(config_path(), std::filesystem::path(c.expected) / "config.txt");
    }
}

TEST(DataDir, CreatesNothing) {
    TempDir dir;
    ScopedEnv env;
    env.set("XDG_DATA_HOME", dir.path().string());
    (void)config_path();
    (void)bin_dir();
    EXPECT_FALSE(std::filesystem::exists(dir / "ZovezaVorarovero"));
}

TEST(DefaultDownloadDir, ReadsUserDirsThenFallsBack) {
    TempDir home;
    ScopedEnv env;
    env.set("HOME", home.path().string()).unset("XDG_CONFIG_HOME");
    EXPECT_EQ(default_download_dir(), home / "Downloads") << "no user-dirs.dirs";

    test::write_file(home / ".config/user-dirs.dirs",
                     "# written by xdg-user-dirs-update\n"
                     "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                     "XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9\x63hargements\"\n");
    EXPECT_EQ(default_download_dir(), home / "Téléchargements");

    TempDir config;
    env.set("XDG_CONFIG_HOME", config.path().string());
    test::write_file(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/srv/My \\\"dl\\\"\"\n");
    EXPECT_EQ(default_download_dir(), std::filesystem::path("/srv/My \"dl\""));

    env.unset("XDG_CONFIG_HOME").unset("HOME");
    EXPECT_EQ(default_download_dir(), std::filesystem::path("."));
}

}  // namespace
}  // namespace zv::platform
