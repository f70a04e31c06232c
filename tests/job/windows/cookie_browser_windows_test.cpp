// On Windows yt-dlp reads Firefox's cookies only: Chrome and Edge (which has a profile on every
// PC) keep theirs locked and encrypted for themselves. Their profiles are never offered, a choice
// of one remembered from before counts as none, and without Firefox the message says to install
// it and sign in.
#include <gtest/gtest.h>

#include "download/job/cookie_browser.h"
#include "platform/folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

class WindowsCookies : public ::testing::Test {
  protected:
    WindowsCookies() {
        env_.set("LOCALAPPDATA", (root_ / "Local").string())
            .set("APPDATA", (root_ / "Roaming").string());
        for (const char* folder : {"Google/Chrome/User Data", "Microsoft/Edge/User Data"})
            test::write_file(root_ / "Local" / folder / "Default/Network/Cookies", "sqlite");
    }
    JobOutcome bot_check() {
        JobOutcome outcome = Failure{"YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT"};
        offer_cookies(outcome, ErrorCause::BotCheck, std::nullopt);
        return outcome;
    }

    test::TempDir root_{"zv-cookies"};
    test::ScopedEnv env_;
};

TEST_F(WindowsCookies, OnlyFirefoxIsOffered) {
    EXPECT_FALSE(first_cookie_browser()) << "Chrome and Edge have profiles, but cannot serve";
    const JobOutcome without = bot_check();
    EXPECT_TRUE(std::get<Failure>(without).cookies_browser.empty());
    EXPECT_EQ(std::get<Failure>(without).message,
              "YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT" + std::string(FIREFOX_HINT));

    remember_cookie_browser(*cookie_browser_named("edge"));
    EXPECT_FALSE(remembered_cookie_browser()) << "a choice from before counts as none";

    test::write_file(root_ / "Roaming/Mozilla/Firefox/Profiles/a.default/cookies.sqlite", "db");
    ASSERT_TRUE(first_cookie_browser());
    EXPECT_EQ(first_cookie_browser()->name, "firefox");
    EXPECT_EQ(std::get<Failure>(bot_check()).cookies_browser, "firefox");
}

}  // namespace
}  // namespace zv::job
