// Finding a browser profile by the folders where yt-dlp looks for one on Linux.
#include "download/job/cookie_browser.h"

#include <gtest/gtest.h>

#include "support/linux/browser_profile.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

// Runs first_cookie_browser() against a temporary home, so the answer depends on the files a test
// plants rather than on the machine's own browsers. The constructor points the environment there,
// a test writes cookie files below it, and first() turns the answer into a name to compare.
// Planted files stay until a test removes them, so later checks see them too.
class CookieBrowsers : public ::testing::Test {
  protected:
    CookieBrowsers() {
        // Unset, so that the lookup falls back to .config under HOME, where the first test plants
        // its files.
        env_.set("HOME", home_.path().string())
            .unset("XDG_CONFIG_HOME")
            .set("XDG_DATA_HOME", (home_ / "data").string());
    }
    std::string first() const {
        const auto browser = first_cookie_browser();
        return browser ? std::string(browser->name) : "(none)";
    }

    test::TempDir home_{"zv-home"};
    // Declared after home_, whose path the constructor puts into it.
    test::ScopedEnv env_;
};

TEST_F(CookieBrowsers, TheFirstWithAProfileInTheOrderOffered) {
    EXPECT_EQ(first(), "(none)");
    // A browser's folder without a cookie database is no profile.
    fs::create_directories(home_ / ".mozilla/firefox/abc.default-release");
    fs::create_directories(home_ / ".config/google-chrome/Default");
    EXPECT_EQ(first(), "(none)");

    test::write_file(home_ / ".config/google-chrome/Profile 1/Network/Cookies", "x");
    EXPECT_EQ(first(), "chrome");
    test::write_file(home_ / ".config/chromium/Default/Cookies", "x");
    // Chrome's cookies are still there: Chromium wins by its place in the order.
    EXPECT_EQ(first(), "chromium");
    test::write_firefox_cookies(home_ / ".mozilla/firefox/abc.default-release", "a", "b");
    EXPECT_EQ(first(), "firefox");
}

TEST_F(CookieBrowsers, EveryFolderYtdlpLooksIn) {
    struct Case {
        fs::path file;
        std::string browser;
    };
    const Case cases[] = {
        {"xdg/mozilla/firefox/p.default/cookies.sqlite", "firefox"},
        {".mozilla/firefox/Profiles/p.default/cookies.sqlite", "firefox"},
        {".var/app/org.mozilla.firefox/.mozilla/firefox/p/cookies.sqlite", "firefox"},
        {"snap/firefox/common/.mozilla/firefox/p/cookies.sqlite", "firefox"},
        {"xdg/BraveSoftware/Brave-Browser/Default/Cookies", "brave"},
        {"xdg/microsoft-edge/Default/Cookies", "edge"},
        {"xdg/opera/Default/Cookies", "opera"},
        {"xdg/vivaldi/Default/Cookies", "vivaldi"},
    };
    // Paths starting with "xdg/" are found through this variable, the others through HOME.
    env_.set("XDG_CONFIG_HOME", (home_ / "xdg").string());
    for (const Case& c : cases) {
        test::write_file(home_ / c.file, "x");
        EXPECT_EQ(first(), c.browser) << c.file;
        // A Firefox profile left behind would still win when the Brave case runs. This removes the
        // home folder itself, so it is made again.
        fs::remove_all(home_.path());
        fs::create_directories(home_.path());
    }
}

}  // namespace
}  // namespace zv::job
