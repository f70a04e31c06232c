// The link field ready for a paste: it has the keyboard once the row is open, keeps what was
// typed or pasted during the intro, and takes the keyboard back with its text selected when a
// job ends.
#include <gtest/gtest.h>

#include <string>

#include "support/app_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::app {
namespace {

// Ctrl+V, or Shift+Insert, held in one frame and let go in the next.
void press_paste(test::AppDriver& driver, bool shift_insert) {
    ImGuiIO& io = driver.screen.io();
    (shift_insert ? io.KeyShift : io.KeyCtrl) = true;
    driver.press(shift_insert ? ImGuiKey_Insert : ImGuiKey_V);
    io.KeyShift = io.KeyCtrl = false;
}

class ReadyField : public ::testing::Test {
  protected:
    ReadyField() { env_.data_home(data_.path()); }

    void paste() { press_paste(driver_, false); }
    bool field_has_keyboard() const { return driver_.app.field_had_focus; }

    test::TempDir data_{"zv-ready"};
    test::ScopedEnv env_;
    test::AppDriver driver_;
};

TEST_F(ReadyField, KeysAndPastesOfTheIntroAreKeptAndTheFieldHasTheKeyboard) {
    driver_.frame_at(0.1);
    driver_.screen.type("https://");
    driver_.frame_at(0.2);
    ImGui::SetClipboardText("youtu.be/");
    paste();
    driver_.screen.type("x");
    driver_.frame_at(0.3);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/x");

    driver_.open_the_row();
    EXPECT_TRUE(field_has_keyboard());
    EXPECT_EQ(driver_.app.focus, ui::Focus::Link);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/x");
    // The cursor stands after the held text: what is typed next follows it.
    driver_.screen.type("?t=1");
    driver_.frame();
    EXPECT_EQ(driver_.app.url, "https://youtu.be/x?t=1");
}

// On a window nobody has clicked into, both paste keys reach the field.
TEST_F(ReadyField, BothPasteKeysWorkOnAFreshWindow) {
    driver_.open_the_row();
    ImGui::SetClipboardText("https://youtu.be/abc");
    press_paste(driver_, false);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/abc");
    ImGui::SetClipboardText("&t=2");
    press_paste(driver_, true);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/abc&t=2");
}

TEST_F(ReadyField, AfterAJobTheFieldHasTheKeyboardWithItsTextSelected) {
    const struct {
        const char* name;
        job::JobOutcome outcome;
    } endings[] = {
        {"done", job::Success{}},
        {"failed", job::Failure{"LIEN NON RECONNU"}},
        {"cancelled", job::Cancelled{}},
    };
    driver_.open_the_row();
    driver_.screen.type("https://youtu.be/first");
    driver_.frame();
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        driver_.press(ImGuiKey_Enter);
        ASSERT_TRUE(job::is_running(driver_.app.status));
        driver_.frame();
        EXPECT_FALSE(field_has_keyboard());
        driver_.app.job->with_lock([&](job::JobState& s) { s.outcome = ending.outcome; });
        for (int i = 0; i < 3; ++i)
            driver_.frame();
        EXPECT_TRUE(field_has_keyboard());
        EXPECT_EQ(driver_.app.focus, ui::Focus::Link);
        const std::string next = std::string("https://youtu.be/") + ending.name;
        ImGui::SetClipboardText(next.c_str());
        paste();
        EXPECT_EQ(driver_.app.url, next) << "the paste replaced the old link";
    }
}

}  // namespace
}  // namespace zv::app
