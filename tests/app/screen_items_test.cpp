/*
 * Checks what the screen tells a screen reader about its controls, and that the reader's requests
 * work like clicks and typing. With report_items on, drawing a frame leaves the controls in
 * app.shown.items, where the tests look them up by id. Requests go the other way: they are pushed
 * to app.requests and take effect when a later frame is drawn, so each check follows at least one
 * frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/app_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::app {
namespace {

using platform::AccessRole;
using namespace platform;  // the state bits

// A control as a screen reader must find it.
struct Expected {
    const char* id;
    AccessRole role;
    std::string name;
    // Compared as a whole, so an extra bit fails as much as a missing one.
    std::uint32_t states;
    const char* parent = "";
};

struct Case {
    const char* what;
    // Runs once the row is open, and one more frame is drawn after it.
    void (*arrange)(test::AppDriver& driver);
    // Only the controls that matter in this state; others on the screen are not checked.
    std::vector<Expected> controls;
};

// What a control has while it can be operated. During a job the format button and the folder's
// change button lose both bits, while the link loses only Editable.
constexpr std::uint32_t kUsable = Enabled | Focusable;

void idle(test::AppDriver&) {}
// The keyboard starts on the link: Tab moves it to the format button and Space unfolds the menu.
// The button and its current item then both report Focused.
void menu_open(test::AppDriver& driver) {
    driver.press(ImGuiKey_Tab), driver.press(ImGuiKey_Space);
}
void running(test::AppDriver& driver) {
    driver.app.url = "https://youtu.be/x";
    driver.app.requests.push_back({AccessRequest::Kind::Press, "button", {}});
    // Handles the press and starts the job whose state is written next, so it has to come first.
    driver.frame();
    driver.app.job->with_lock([](job::JobState& s) {
        s.stage = "VID\u00C9O";
        s.detail = "1,0 MO / 4,0 MO";
        s.progress = 0.25f;
        s.indeterminate = false;
    });
    // Gives the drawn bar time to reach 0.25, as its reported value may miss that by only 0.01.
    for (int i = 0; i < 120; ++i)
        driver.frame();
}
void done(test::AppDriver& driver) {
    // The notice is expected to show only the file's name, with its accent intact, and not the
    // folder.
    driver.show(job::Done{platform::path_from_text("/tmp/Ma vid\u00E9o.mp4")}, driver.t);
    driver.frame_at(driver.t + 3.0);
}
void failed(test::AppDriver& driver) {
    // The message is given bare; the screen puts ERREUR before it in the name of the error's
    // button.
    driver.show(job::Failed{"VID\u00C9O INTROUVABLE"}, driver.t);
    driver.frame_at(driver.t + 1.0);
}

// The screen's controls in each state, with their role, name and states; the panel's parts
// belong to the panel, the menu's items to the format button.
TEST(ScreenItems, TellEachControlsRoleNameAndStates) {
    const std::vector<Case> cases = {
        {"idle",
         idle,
         {{"link", AccessRole::Entry, "LIEN YOUTUBE", kUsable | Focused | Editable},
          {"format", AccessRole::ComboBox, "MP4", kUsable | Expandable},
          {"button", AccessRole::PushButton, "T\u00C9L\u00C9CHARGER", kUsable},
          {"panel", AccessRole::Panel, "", Enabled},
          {"notice", AccessRole::Label, "", Enabled, "panel"},
          {"folder", AccessRole::Label, "DOSSIER  /tmp", Enabled},
          {"change", AccessRole::PushButton, "[CHANGER]", kUsable},
          {"footer", AccessRole::Label, "TOVIRA \u00B7 V1.0", Enabled}}},
        {"menu open",
         menu_open,
         {{"link", AccessRole::Entry, "LIEN YOUTUBE", kUsable | Editable},
          {"format", AccessRole::ComboBox, "MP4", kUsable | Focused | Expandable | Expanded},
          {"menu_MP4", AccessRole::MenuItem, "MP4", kUsable | Focused | Selectable | Selected,
           "format"},
          {"menu_MP3", AccessRole::MenuItem, "MP3", kUsable | Selectable, "format"}}},
        {"running",
         running,
         {{"link", AccessRole::Entry, "LIEN YOUTUBE", kUsable},
          {"format", AccessRole::ComboBox, "MP4", Expandable},
          {"button", AccessRole::PushButton, "ANNULER", kUsable},
          {"progress", AccessRole::ProgressBar, "VID\u00C9O", Enabled, "panel"},
          {"change", AccessRole::PushButton, "[CHANGER]", 0}}},
        {"done",
         done,
         {{"notice", AccessRole::Label, "TERMIN\u00C9  Ma vid\u00E9o.mp4", Enabled, "panel"},
          {"open", AccessRole::PushButton, "[OUVRIR LE DOSSIER]", kUsable, "panel"}}},
        {"failed",
         failed,
         {{"error", AccessRole::PushButton, "ERREUR  VID\u00C9O INTROUVABLE", kUsable, "panel"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new driver for each case, so no focus, menu or job carries over from the one before.
        test::AppDriver driver;
        driver.app.report_items = true;
        driver.open_the_row();
        c.arrange(driver);
        // An input may show its effect only in the frame after the one that reads it, so the state
        // is drawn once more before its items are read.
        driver.frame();
        const std::vector<ScreenItem>& items = driver.app.shown.items;
        for (const Expected& expected : c.controls) {
            const auto found = std::find_if(items.begin(), items.end(), [&](const ScreenItem& i) {
                return i.access.id == expected.id;
            });
            // Stops the whole test, later cases included, because the iterator is dereferenced
            // next.
            ASSERT_NE(found, items.end()) << expected.id;
            const AccessNode& node = found->access;
            EXPECT_EQ(node.role, expected.role) << expected.id;
            EXPECT_EQ(node.name, expected.name) << expected.id;
            EXPECT_EQ(node.states, expected.states) << expected.id;
            EXPECT_EQ(node.parent, expected.parent) << expected.id;
        }
    }
}

// The field's text and hint, the bar's value and its figures, and the actions a click has.
TEST(ScreenItems, GiveTheFieldsTextTheBarsValueAndTheActions) {
    test::AppDriver driver;
    driver.app.report_items = true;
    driver.open_the_row();
    running(driver);
    const std::vector<ScreenItem>& items = driver.app.shown.items;
    // An unknown id gives a blank node instead of dereferencing the end of the list. The node is a
    // copy, so it does not depend on the list afterwards.
    const auto node = [&](const char* id) {
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const ScreenItem& i) { return i.access.id == id; });
        return found == items.end() ? AccessNode{} : found->access;
    };
    EXPECT_EQ(node("link").text, "https://youtu.be/x");
    EXPECT_EQ(node("link").description, "COLLE UN LIEN YOUTUBE");
    ASSERT_TRUE(node("progress").fraction.has_value());
    EXPECT_NEAR(*node("progress").fraction, 0.25f, 0.01f);
    // The step is the bar's name while the title is unknown; the figures follow.
    EXPECT_EQ(node("progress").description, "1,0 MO / 4,0 MO");
    EXPECT_TRUE(node("button").actionable);
    EXPECT_TRUE(node("change").actionable);
    EXPECT_FALSE(node("folder").actionable);
}

// A screen reader's requests do what the click or the typing would: the text replaces the link,
// the format button opens the menu, an item is chosen, and the button starts the job.
TEST(ScreenItems, RequestsDoWhatAClickDoes) {
    // The chosen format is saved there.
    test::TempDir data{"zv-reader"};
    test::ScopedEnv env;
    // Set before the driver exists, so that choosing MP3 below does not write to the user's own
    // data folder.
    env.data_home(data.path());
    test::AppDriver driver;
    driver.app.report_items = true;
    driver.open_the_row();
    driver.app.requests.push_back({AccessRequest::Kind::SetText, "link", "https://youtu.be/y"});
    driver.frame();
    // The text is given two frames to reach the link, while each press below is checked after one.
    driver.frame();
    EXPECT_EQ(driver.app.url, "https://youtu.be/y");
    driver.app.requests.push_back({AccessRequest::Kind::Press, "format", {}});
    driver.frame();
    EXPECT_TRUE(driver.app.format_menu_open);
    // Sent only once the menu is open, as the item belongs to the unfolded menu. Choosing it must
    // also fold the menu again.
    driver.app.requests.push_back({AccessRequest::Kind::Press, "menu_MP3", {}});
    driver.frame();
    EXPECT_EQ(driver.app.format, job::OutputFormat::Mp3);
    EXPECT_FALSE(driver.app.format_menu_open);
    driver.app.requests.push_back({AccessRequest::Kind::Press, "button", {}});
    driver.frame();
    EXPECT_TRUE(job::is_running(driver.app.status));
    EXPECT_EQ(driver.app.url, "https://youtu.be/y");
    // Handled requests must leave the queue. Otherwise the next frame would press the button
    // again, and during a job that button reads ANNULER.
    EXPECT_TRUE(driver.app.requests.empty());
}

}  // namespace
}  // namespace zv::app
