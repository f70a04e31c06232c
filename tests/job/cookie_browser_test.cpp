/*
 * Stores the name of the browser whose cookies the user chose in a small text file in the data
 * folder, then reads it back, rejects a name it does not know and deletes it again.
 */
#include "download/job/cookie_browser.h"

#include <gtest/gtest.h>

#include "download/shared/data_folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

class CookieChoice : public ::testing::Test {
  protected:
    // Points the data folder at a temporary one before a test body runs, so the user's own choice
    // is neither read nor overwritten.
    CookieChoice() { env_.data_home(data_.path()); }
    static fs::path choice_file() { return folders::data_dir() / "cookies-browser.txt"; }

    test::TempDir data_{"zv-data"};
    test::ScopedEnv env_;
};

TEST_F(CookieChoice, TheChoiceIsRememberedInAFileOfItsOwn) {
    EXPECT_FALSE(remembered_cookie_browser());
    // Firefox: the browser whose cookies every system can read.
    remember_cookie_browser(*cookie_browser_named("firefox"));
    EXPECT_EQ(test::read_file(choice_file()), "firefox\n");
    ASSERT_TRUE(remembered_cookie_browser());
    EXPECT_EQ(remembered_cookie_browser()->label, "FIREFOX");
    test::write_file(choice_file(), "netscape\n");
    EXPECT_FALSE(remembered_cookie_browser()) << "an unknown name counts as none";
    forget_cookie_browser();
    EXPECT_FALSE(fs::exists(choice_file()));
    EXPECT_EQ(cookie_retry_text(*cookie_browser_named("firefox")),
              "[RÉESSAYER AVEC LES COOKIES DE FIREFOX]");
}

}  // namespace
}  // namespace zv::job
