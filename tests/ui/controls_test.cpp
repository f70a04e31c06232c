// The controls driven by pointer and keys, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/app_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/format_menu.h"
#include "ui/link_field.h"
#include "ui/palette.h"
#include "ui/panel_geometry.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;
using test::AppDriver;
using test::centre_of;
using test::Quad;

// Fixture whose helpers read a frame back from its drawn quads, so the tests judge what is on
// screen as well as the application's state. Helpers that click or type run frames themselves and
// so move driver_.t forward; take times such as `opened` after them.
class Controls : public ::testing::Test {
  protected:
    // Runs once the members are built, so driver_ already exists when the data home moves to the
    // temporary folder. Without this the formats chosen in the tests would be saved outside it.
    Controls() { env_.data_home(data_.path()); }

    // Tests also use this file's absence as the proof that an action saved nothing.
    fs::path config() const { return data_ / "ZovezaVorarovero/config.txt"; }
    ui::ScreenLayout layout() const { return driver_.layout(); }
    // The solid fills of the download button's face: Ink, the button's size.
    std::vector<ui::Rect> button_faces(const std::vector<Quad>& quads) const {
        // Faces are matched by size and not by position: a lifted button is still found, and the
        // caller compares the returned rectangle with rest.moved(...). A face filled in Muted is
        // not counted.
        const ui::Rect rest = layout().download_button;
        std::vector<ui::Rect> faces;
        for (const Quad& q : quads) {
            if (q.solid && q.colour == ui::Ink && q.rect.width() == rest.width() &&
                q.rect.height() == rest.height())
                faces.push_back(q.rect);
        }
        return faces;
    }
    // Counts the 2 by 2 Ink fills lying wholly inside `area`, edges included. The dither has no
    // mark of its own, so another Ink square of that size inside the area would count too.
    static int dither_squares(const std::vector<Quad>& quads, const ui::Rect& area) {
        int count = 0;
        for (const Quad& q : quads) {
            count += q.solid && q.colour == ui::Ink && q.rect.width() == 2.0f &&
                     q.rect.height() == 2.0f && q.rect.left >= area.left &&
                     q.rect.right <= area.right && q.rect.top >= area.top &&
                     q.rect.bottom <= area.bottom;
        }
        return count;
    }
    // The menu's Paper background on the "menu" layer: its height tells how far it unfolded.
    float menu_height(const std::vector<Quad>& quads) const {
        // Only left, top and right are compared with the full rectangle, because the bottom edge
        // moves while the menu unfolds. With no menu drawn the result is 0.
        const ui::Rect full = ui::menu_rect(layout());
        for (const Quad& q : quads) {
            if (q.layer == "menu" && q.solid && q.colour == ui::Paper && q.rect.left == full.left &&
                q.rect.top == full.top && q.rect.right == full.right)
                return q.rect.height();
        }
        return 0.0f;
    }
    // Items are 44 pixels high, so item 2 has its centre at 44 * 2 + 22 = 110 below the menu's
    // top. The point is computed from the full menu, whether or not that item has unfolded yet.
    ImVec2 item_centre(int i) const {
        const ui::Rect full = ui::menu_rect(layout());
        return {(full.left + full.right) / 2.0f, full.top + 44.0f * i + 22.0f};
    }
    // The click toggles, so the menu must be closed beforehand. A failed ASSERT leaves only this
    // helper and the calling test goes on. On return only the first item may be unfolded: callers
    // let time pass before they click a lower one.
    void open_menu() {
        driver_.click(centre_of(layout().format_button));
        ASSERT_TRUE(driver_.app.format_menu_open);
    }
    // Focuses the link field, types `text` and lets the field take it in.
    void type_link(const std::string& text) {
        driver_.click(centre_of(ui::link_field_rect(layout())));
        driver_.frame();
        driver_.screen.type(text);
        driver_.frame();
    }

    // Declared first, so destroyed last: the folder outlives both the environment that points to
    // it and the driver that may write into it.
    test::TempDir data_{"zv-data"};
    test::ScopedEnv env_;
    // The accent in the folder's name is deliberate test data: it has to come back unchanged in
    // the "dir=" line of config.txt.
    AppDriver driver_{platform::path_from_text("/home/user/Vidéos")};
};

TEST_F(Controls, BeforeTheRowIsOpenNothingReacts) {
    driver_.frame_at(0.5);
    driver_.frame_at(1.2);
    const ui::ScreenLayout row = layout();
    // The whole test depends on this: the row has its rectangles at 1.2 s but is not revealed. If
    // the opening became shorter, the checks below would be about an open row.
    ASSERT_FALSE(row.revealed);
    // Kept for comparison, since a press on the download button with an empty link would set a new
    // flash time once the row is open.
    const double flash = driver_.app.error_flash_at;
    driver_.screen.set_pointer(centre_of(row.download_button));
    std::vector<Quad> quads = driver_.frame_at(1.21);
    EXPECT_EQ(button_faces(quads), std::vector<ui::Rect>{row.download_button});  // no lift
    EXPECT_EQ(dither_squares(quads, row.download_button), 0);
    // Press and release each get a frame of their own, as a click is only complete when the
    // application has seen both states.
    driver_.screen.set_button(true);
    driver_.frame_at(1.22);
    driver_.screen.set_button(false);
    driver_.frame_at(1.23);
    EXPECT_TRUE(std::holds_alternative<job::Idle>(driver_.app.status));
    EXPECT_EQ(driver_.app.error_flash_at, flash);  // not even the empty-link shake

    driver_.screen.set_pointer(centre_of(row.format_button));
    driver_.screen.set_button(true);
    driver_.frame_at(1.24);
    driver_.screen.set_button(false);
    quads = driver_.frame_at(1.25);
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    // The chevron's lowest cell stays put: no dip under the pointer.
    const float m = row.row_top + 26.0f;
    // The cell is 2 pixels wide and centred on the tip, hence half of 2 taken off: the result is
    // round(right - 29). A chevron that dipped would draw this cell lower, and the exact rectangle
    // below would not be found.
    const float tip_x = std::round(row.format_button.right - 28.0f - 0.5f * 2.0f);
    EXPECT_EQ(test::HeadlessScreen::count_fills(quads, {tip_x, m + 2, tip_x + 2, m + 4}, ui::Ink),
              1);
    // No field to type into yet, but the keys are kept for it.
    driver_.screen.type("abc");
    driver_.frame_at(1.26);
    EXPECT_EQ(driver_.app.url, "abc");
}

TEST_F(Controls, TheDownloadButtonLiftsUnderThePointerAndLiesFlatWhileHeld) {
    driver_.open_the_row();
    const ui::Rect rest = layout().download_button;
    EXPECT_EQ(button_faces(driver_.frame()), std::vector<ui::Rect>{rest});
    driver_.screen.set_pointer(centre_of(rest));
    driver_.frame();
    // The ramp counts from the frame that first sees the pointer on the button, not from
    // set_pointer, so the times below are offsets from here: at 0.04 s the face is 2 of its 4
    // pixels away, at 0.09 s it has arrived.
    const double start = driver_.t;  // the ramp to 4 starts here
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    EXPECT_TRUE(driver_.again);
    std::vector<Quad> quads = driver_.frame_at(start + 0.04);
    EXPECT_EQ(button_faces(quads), std::vector<ui::Rect>{rest.moved(-2, -2)});
    EXPECT_GT(dither_squares(quads, rest), 0);
    quads = driver_.frame_at(start + 0.09);
    EXPECT_EQ(button_faces(quads), std::vector<ui::Rect>{rest.moved(-4, -4)});
    // The dither along the 4-pixel strips the lifted button leaves uncovered: the 2-pixel
    // cells of the right two columns and the bottom two rows, every other one.
    EXPECT_EQ(dither_squares(quads, rest), (2 * 26 + 2 * 95 - 4) / 2);
    // Once the lift has arrived, a frame must not ask for another one, or a resting pointer would
    // keep the application redrawing.
    driver_.frame();
    EXPECT_FALSE(driver_.again);  // lifted and still

    // Holding the button down lays the face back on its rest place, which covers the dither again.
    // The job is still Idle here because the start belongs to the release.
    driver_.screen.set_button(true);
    driver_.frame();
    const double pressed = driver_.t;
    quads = driver_.frame_at(pressed + 0.1);
    EXPECT_EQ(button_faces(quads), std::vector<ui::Rect>{rest});
    EXPECT_EQ(dither_squares(quads, rest), 0);
    EXPECT_TRUE(std::holds_alternative<job::Idle>(driver_.app.status));

    // The link is set while the button is held, so the release finds one. The blanks around it
    // must not keep the job from starting.
    driver_.app.url = "  https://www.youtube.com/watch?v=abc  ";
    driver_.screen.set_button(false);
    const double flash = driver_.app.error_flash_at;
    driver_.frame();
    EXPECT_TRUE(job::is_running(driver_.app.status));
    EXPECT_EQ(driver_.app.error_flash_at, flash) << "a job that starts shakes nothing";
}

TEST_F(Controls, EnterInAnEmptyFieldShakesTheRowAndStartsNothing) {
    driver_.open_the_row();
    // Blanks alone count as an empty link.
    type_link("   ");
    // A start replaces the job record, as the next test shows, so an unchanged pointer means that
    // nothing was started.
    const job::SharedJob* record = driver_.app.job.get();
    driver_.press(ImGuiKey_Enter);
    // press() ends one frame after the one that saw the key go down, so the flash time is compared
    // with t minus one FRAME.
    const double pressed_at = driver_.t - AppDriver::FRAME;
    EXPECT_NEAR(driver_.app.error_flash_at, pressed_at, 1e-6);
    EXPECT_TRUE(std::holds_alternative<job::Idle>(driver_.app.status));
    EXPECT_EQ(driver_.app.job.get(), record);
    EXPECT_TRUE(driver_.again);  // the shake moves
    EXPECT_NE(layout().shake, 0.0f);
}

TEST_F(Controls, EnterStartsAJobAndClosesTheMenu) {
    driver_.open_the_row();
    // Leftovers of a finished job: confetti, the celebrated mark and a full bar. The start has to
    // clear each of them, or the new job would open with the old one's bar and would skip its own
    // celebration.
    driver_.app.particles = {{1, 2, 3, 4, 6}};
    driver_.app.celebrated = true;
    driver_.app.shown_progress = 1.0f;
    driver_.show(job::Done{std::nullopt}, 1.0);
    type_link("https://youtu.be/x");
    EXPECT_EQ(driver_.app.url, "https://youtu.be/x");
    // Set directly and not by a click, so nothing comes between the typing and Enter that could
    // take the keyboard from the field.
    driver_.app.format_menu_open = true;
    const job::SharedJob* record = driver_.app.job.get();
    const std::vector<Quad> quads = driver_.press(ImGuiKey_Enter);
    EXPECT_TRUE(job::is_running(driver_.app.status));
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_NE(driver_.app.job.get(), record);
    EXPECT_TRUE(driver_.app.particles.empty());
    EXPECT_FALSE(driver_.app.celebrated);
    EXPECT_EQ(driver_.app.shown_progress, 0.0f);
    // The frame of the start still shows the download label; the next one the cancel label.
    EXPECT_EQ(driver_.text_starting(quads, 16, "T").text, "TÉLÉCHARGER");
    EXPECT_EQ(driver_.text_starting(driver_.frame(), 16, "ANN").text, "ANNULER");
}

TEST_F(Controls, TheLinkFieldShowsItsHintAndAThickerFrameWhileFocused) {
    driver_.open_the_row();
    // The frame's thickness is read from the strip along the top of this box: 2 pixels high with
    // the focus, 1 pixel without it.
    const ui::Rect box = layout().link_box;
    std::vector<Quad> quads = driver_.frame();
    const auto hint = driver_.text_starting(quads, 16, "COLLE");
    EXPECT_EQ(hint.text, "COLLE UN LIEN YOUTUBE");
    EXPECT_EQ(hint.colour, ui::Muted);
    // The field has the keyboard from the moment the row is open.
    EXPECT_EQ(test::HeadlessScreen::count_fills(quads, {box.left, box.top, box.right, box.top + 2},
                                                ui::Ink),
              1);
    type_link("https://youtu.be/é");
    quads = driver_.frame();
    EXPECT_EQ(driver_.text_starting(quads, 16, "https").text, "https://youtu.be/é");
    EXPECT_EQ(test::HeadlessScreen::count_fills(quads, {box.left, box.top, box.right, box.top + 2},
                                                ui::Ink),
              1);
    // Clicking the box outside the field gives the field the focus back.
    driver_.click(centre_of(layout().format_button));
    driver_.click(centre_of(layout().format_button));  // open and close the menu
    quads = driver_.frame();
    EXPECT_EQ(test::HeadlessScreen::count_fills(quads, {box.left, box.top, box.right, box.top + 1},
                                                ui::Ink),
              1);
    driver_.point_at({box.left + 6, box.top + 6});
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_TextInput);
    driver_.click({box.left + 6, box.top + 6});
    driver_.frame();
    // The "!" reaching the url proves that the click on the box's edge gave the keyboard back, not
    // only the thicker frame.
    driver_.screen.type("!");
    driver_.frame();
    EXPECT_EQ(driver_.app.url, "https://youtu.be/é!");
}

// Lines pasted at once keep apart (the one-line field would glue them together), and show as
// their count once the field lets the focus go; a single pasted link stays as it is.
TEST_F(Controls, SeveralPastedLinksShowAsTheirCount) {
    driver_.open_the_row();
    const ui::Rect box = layout().link_box;
    // Each paste starts from an emptied url, so the result is that of the clipboard alone. KeyCtrl
    // is written straight into the toolkit's state and has to be reset, or the keys that follow
    // would be read as shortcuts.
    const auto paste = [&](const char* clipboard) {
        driver_.app.url.clear();
        driver_.click(centre_of(ui::link_field_rect(layout())));
        driver_.frame();
        ImGui::SetClipboardText(clipboard);
        ImGui::GetIO().KeyCtrl = true;
        driver_.press(ImGuiKey_V);
        ImGui::GetIO().KeyCtrl = false;
    };
    // The line feed at the end must not count as a second, empty link, nor leave a blank behind.
    paste("https://youtu.be/seul\n");
    EXPECT_EQ(driver_.app.url, "https://youtu.be/seul");

    // A Windows line ending, an empty line and leading blanks in one paste: each run of them
    // becomes a single space between two links, and the last line feed adds none.
    paste("https://a.fr/1\r\n\n  https://a.fr/2\nhttps://a.fr/3\n");
    EXPECT_EQ(driver_.app.url, "https://a.fr/1 https://a.fr/2 https://a.fr/3");
    // Joining the lines must not rewrite the user's clipboard, which still holds the text as it
    // was copied.
    EXPECT_EQ(ImGui::GetClipboardText(),
              std::string("https://a.fr/1\r\n\n  https://a.fr/2\nhttps://a.fr/3\n"));
    // Being edited, the field shows the links themselves.
    std::vector<Quad> quads = driver_.frame();
    EXPECT_EQ(driver_.text_starting(quads, 16, "https").colour, ui::Ink);
    driver_.click({box.left + 6, layout().row_bottom + 120});  // nothing there takes the click
    quads = driver_.frame();
    EXPECT_EQ(driver_.text_starting(quads, 16, "3 LIENS").text, "3 LIENS");
    EXPECT_NE(driver_.text_starting(quads, 16, "https").colour, ui::Ink);
}

TEST_F(Controls, EscapeInTheLinkFieldKeepsItsText) {
    driver_.open_the_row();
    driver_.app.url = "https://youtu.be/avant";
    type_link("?t=42");  // typed after the field took the focus
    ASSERT_EQ(driver_.app.url, "https://youtu.be/avant?t=42");
    // Dear ImGui's text input by default answers Escape by putting back the text from before the
    // edit, here the link without "?t=42". The field must not let that through.
    driver_.press(ImGuiKey_Escape);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/avant?t=42");
    // One more frame, read from the screen: the url alone would not show a field that still draws
    // the old text.
    const std::vector<Quad> quads = driver_.frame();
    EXPECT_EQ(driver_.text_starting(quads, 16, "https").text, "https://youtu.be/avant?t=42");
    // The menu still closes with Escape while the field has the text.
    open_menu();
    driver_.press(ImGuiKey_Escape);
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/avant?t=42");
}

TEST_F(Controls, TheFieldsCursorIsATwoPixelBarAndSelectedTextTurnsPaper) {
    driver_.open_the_row();
    type_link("https://youtu.be/abc");
    std::vector<Quad> quads = driver_.frame();
    // The toolkit's own 1-pixel cursor and the column right of it, one bar of 2 pixels.
    const auto link = driver_.text_starting(quads, 16, "https");
    const ui::Rect field = ui::link_field_rect(layout());
    int bars = 0;
    for (const Quad& q : quads) {
        // The search covers the 4 pixels after the last character, where the cursor stands when
        // the typing ends. The height above 8 pixels leaves out small cells.
        bars += q.solid && q.colour == ui::Ink && q.rect.width() == 1.0f &&
                q.rect.height() > 8.0f && q.rect.left >= link.box.right &&
                q.rect.left <= link.box.right + 4.0f && q.rect.top >= field.top;
    }
    EXPECT_EQ(bars, 1);

    // Ctrl stays down for the whole key press and is released before the next frame, which is the
    // one that shows the selection.
    driver_.screen.io().KeyCtrl = true;
    quads = driver_.press(ImGuiKey_A);  // select all
    driver_.screen.io().KeyCtrl = false;
    quads = driver_.frame();
    // Kept in drawing order, and the order matters: Paper has to come after Ink, as what is drawn
    // later lies on top. The reverse would leave the selected text unreadable on its Ink ground.
    std::vector<ImU32> colours;
    for (const auto& text : driver_.texts(quads, 16)) {
        if (text.text == "https://youtu.be/abc")
            colours.push_back(text.colour);
    }
    // Drawn by the field in Ink under the Ink selection, then again in Paper above it.
    EXPECT_EQ(colours, (std::vector<ImU32>{ui::Ink, ui::Paper}));
}

TEST_F(Controls, TheMenuUnfoldsOneItemEveryFortyMilliseconds) {
    driver_.open_the_row();
    driver_.point_at(centre_of(layout().format_button));
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    driver_.screen.set_button(true);
    driver_.frame();
    driver_.screen.set_button(false);
    std::vector<Quad> quads = driver_.frame();
    // The menu opens in the frame of the release, and its time is the origin of the unfolding. One
    // item shows at once and another after each 0.04 s: 0.045 s gives 2 items or 88 pixels, 0.085
    // s gives 3 or 132, 0.125 s gives 4 or 176. The extra 5 ms keep the checks off the exact step.
    const double opened = driver_.t;
    ASSERT_TRUE(driver_.app.format_menu_open);
    EXPECT_NEAR(driver_.app.format_menu_toggled_at, opened, 1e-6);
    EXPECT_EQ(menu_height(quads), 44.0f);
    EXPECT_TRUE(driver_.again);
    EXPECT_EQ(menu_height(driver_.frame_at(opened + 0.045)), 88.0f);
    EXPECT_TRUE(driver_.again);
    EXPECT_EQ(menu_height(driver_.frame_at(opened + 0.085)), 132.0f);
    EXPECT_TRUE(driver_.again);
    quads = driver_.frame_at(opened + 0.125);
    EXPECT_EQ(menu_height(quads), 176.0f);
    const std::vector<std::string> labels = {"MP4", "MP3", "WAV", "NATIF"};
    std::vector<std::string> shown;
    for (const auto& text : driver_.texts(quads, 16)) {
        // The layer tells the menu's "MP4" from the same word on the format button.
        if (text.layer == "menu")
            shown.push_back(text.text);
    }
    EXPECT_EQ(shown, labels);
    // The drop shadow: dither 4 pixels right and below.
    const ui::Rect full = ui::menu_rect(layout());
    EXPECT_GT(dither_squares(quads, full.moved(4, 4)), 0);
    // With its four items out the menu is still, so no further frame is asked for.
    driver_.frame();
    EXPECT_FALSE(driver_.again);
    // The current format's square, Ink on an item that is not hovered.
    const float y = full.top + 22.0f;
    EXPECT_EQ(test::HeadlessScreen::count_fills(
                  quads, {full.left + 17, y - 3, full.left + 23, y + 3}, ui::Ink),
              1);
}

TEST_F(Controls, ASecondClickOnTheButtonClosesTheMenuWithoutReopeningIt) {
    driver_.open_the_row();
    open_menu();
    // Past the 0.12 s of the unfolding, so the click meets a complete menu.
    driver_.frame_at(driver_.t + 0.2);
    // The button lies outside the menu, so this click is both a click outside and a click on the
    // toggle. If both acted, the menu would close and open again; the extra frame below catches a
    // reopening that comes late.
    driver_.click(centre_of(layout().format_button));
    EXPECT_FALSE(driver_.app.format_menu_open);
    driver_.frame();
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_FALSE(fs::exists(config()));
}

TEST_F(Controls, AClickOnAnItemNotShownYetDoesNothing) {
    driver_.open_the_row();
    open_menu();
    const double opened = driver_.t;
    // Item 2 appears 0.08 s after the opening, while this click ends at 0.03 s. The point is
    // inside the menu's full rectangle, so it is no click outside either: the menu stays open and
    // the format stays Mp4.
    driver_.screen.set_pointer(item_centre(2));
    driver_.frame_at(opened + 0.01);
    driver_.screen.set_button(true);
    driver_.frame_at(opened + 0.02);
    driver_.screen.set_button(false);
    const std::vector<Quad> quads = driver_.frame_at(opened + 0.03);
    EXPECT_EQ(menu_height(quads), 44.0f);
    EXPECT_TRUE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp4);
    EXPECT_FALSE(fs::exists(config()));
}

TEST_F(Controls, ChoosingAFormatClosesTheMenuAndSavesEvenTheCurrentOne) {
    driver_.open_the_row();
    // `item` is the row in the menu, `format` what the application must then hold, `word` what
    // config.txt must say after "fmt=".
    struct Case {
        int item;
        job::OutputFormat format;
        const char* word;
    };
    // Mp3 comes twice: the second time it is already the current format, and the file removed at
    // the start of the round must be written again all the same.
    for (const Case c :
         {Case{1, job::OutputFormat::Mp3, "mp3"}, Case{1, job::OutputFormat::Mp3, "mp3"},
          Case{2, job::OutputFormat::Wav, "wav"}}) {
        fs::remove(config());
        open_menu();
        // After 0.1 s three items are out, enough for items 1 and 2.
        driver_.frame_at(driver_.t + 0.1);
        const std::vector<Quad> hovered = driver_.point_at(item_centre(c.item));
        EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
        const ui::Rect full = ui::menu_rect(layout());
        // The hovered item is one Ink fill over its whole row: for item 2, from 88 to 132 pixels
        // below the menu's top.
        EXPECT_EQ(test::HeadlessScreen::count_fills(hovered,
                                                    {full.left, full.top + 44.0f * c.item,
                                                     full.right, full.top + 44.0f * (c.item + 1)},
                                                    ui::Ink),
                  1);
        driver_.click(item_centre(c.item));
        EXPECT_FALSE(driver_.app.format_menu_open);
        EXPECT_EQ(driver_.app.format, c.format);
        EXPECT_EQ(test::read_file(config()),
                  "dir=/home/user/Vidéos\nfmt=" + std::string(c.word) + "\n");
        // The button takes the new label in the next frame, in Ink now that the menu is closed.
        EXPECT_EQ(
            driver_.text_starting(driver_.frame(), 16, c.word == std::string("mp3") ? "MP3" : "WAV")
                .colour,
            ui::Ink);
    }
}

// config.txt cannot hold a folder name with a line feed: the choice is not saved, yet it stays.
TEST_F(Controls, AFolderTheFileCannotHoldIsKeptForThisRunOnly) {
    // Written as it is, this name would break into two lines, the second reading "dir=/etc", and a
    // later run could take that for the folder.
    const fs::path folder = data_ / "x\ndir=/etc";
    driver_.app.folder = folder;
    driver_.open_the_row();
    open_menu();
    driver_.frame_at(driver_.t + 0.1);
    driver_.click(item_centre(2));
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Wav);
    EXPECT_EQ(driver_.app.folder, folder);
    EXPECT_FALSE(fs::exists(config()));
}

TEST_F(Controls, EscapeAndClicksOutsideCloseTheMenu) {
    driver_.open_the_row();
    open_menu();
    driver_.point_at(item_centre(1));
    driver_.press(ImGuiKey_Escape);
    EXPECT_FALSE(driver_.app.format_menu_open);

    open_menu();
    // Inside the menu's full height but right of it: outside.
    const ui::Rect full = ui::menu_rect(layout());
    // Three pixels right of the menu is still over its drop shadow, which reaches 4 pixels out:
    // the shadow does not belong to the menu.
    driver_.click({full.right + 3, full.top + 10});
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp4);
    EXPECT_FALSE(fs::exists(config()));
}

TEST_F(Controls, TheOpenMenuKeepsThePointerFromWhatLiesUnderIt) {
    driver_.open_the_row();
    driver_.show(job::Done{std::nullopt}, driver_.t);
    // One second lets the flash and the fade of the done line pass, so that the action is fully
    // drawn and its box can be read.
    driver_.frame_at(driver_.t + 1.0);
    const std::vector<Quad> done = driver_.frame();
    const ui::Rect open_box = driver_.text_starting(done, 13, "[OUVRIR").box;
    const ImVec2 spot = centre_of(open_box);
    const ui::Rect full = ui::menu_rect(layout());
    ASSERT_TRUE(full.contains(spot));  // the action lies under the menu's last item
    open_menu();
    driver_.frame_at(driver_.t + 0.1);
    driver_.point_at(spot);
    const std::vector<Quad> quads = driver_.frame();
    // Not hovered, so not clickable: drawn without its inverted look.
    const auto open = driver_.text_starting(quads, 13, "[OUVRIR");
    // A hovered action turns Paper on Ink; Ink text shows that the pointer did not reach it
    // through the menu.
    EXPECT_EQ(open.colour, ui::Ink);
    driver_.click(spot);
    // The row under the point, found by dropping the fraction: 140 pixels below the top gives 140
    // / 44 = 3.18, so item 3. This needs kAllFormats to be in the order of the menu's rows.
    EXPECT_EQ(driver_.app.format, job::kAllFormats[static_cast<int>((spot.y - full.top) / 44.0f)]);
    EXPECT_FALSE(driver_.app.format_menu_open);
}

TEST_F(Controls, WhileRunningOnlyTheCancelButtonReacts) {
    driver_.open_the_row();
    type_link("https://youtu.be/x");
    driver_.click(centre_of(layout().download_button));
    ASSERT_TRUE(job::is_running(driver_.app.status));
    driver_.app.job->with_lock([](job::JobState& s) { s.stage = "VIDÉO"; });

    // The format button: Muted label, no hand, clicks ignored.
    std::vector<Quad> quads = driver_.point_at(centre_of(layout().format_button));
    EXPECT_EQ(driver_.text_starting(quads, 16, "MP4").colour, ui::Muted);
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    driver_.click(centre_of(layout().format_button));
    EXPECT_FALSE(driver_.app.format_menu_open);

    // The link field: focused but not editable.
    type_link("more");
    // Typing and deleting are tried together, as the field must refuse both while it keeps the
    // focus.
    driver_.press(ImGuiKey_Backspace);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/x");
    // The same record after Enter means that the running job was not replaced by a second one.
    const job::SharedJob* record = driver_.app.job.get();
    driver_.press(ImGuiKey_Enter);
    EXPECT_EQ(driver_.app.job.get(), record);

    // "[CHANGER]": Muted like the folder before it (so read with it as one text), no
    // highlight, no hand.
    const auto folder_line = [&](const std::vector<Quad>& frame) {
        for (const test::HeadlessScreen::DrawnText& text : driver_.texts(frame, 13)) {
            if (text.text.ends_with("[CHANGER]"))
                return text;
        }
        return test::HeadlessScreen::DrawnText{};
    };
    const auto line = folder_line(driver_.frame());
    ASSERT_TRUE(line.text.starts_with("DOSSIER")) << line.text;
    EXPECT_EQ(line.colour, ui::Muted);
    // Twenty pixels left of the line's end, at mid-height, is a point inside "[CHANGER]".
    const ImVec2 change{line.box.right - 20.0f, (line.box.top + line.box.bottom) / 2.0f};
    quads = driver_.point_at(change);
    EXPECT_EQ(folder_line(quads).colour, ui::Muted);
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    // A highlight would be a filled box somewhat larger than its text, so any Ink fill that
    // touches this widened area counts as one.
    const ui::Rect around = line.box.grown(6.0f);
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(),
                            [&](const Quad& q) {
                                return q.solid && q.colour == ui::Ink &&
                                       !q.rect.intersected(around).empty();
                            }),
              0);

    // The cancel button still lifts, and a click requests the cancel.
    const ui::Rect rest = layout().download_button;
    driver_.point_at(centre_of(rest));
    quads = driver_.frame_at(driver_.t + 0.1);
    EXPECT_EQ(button_faces(quads), std::vector<ui::Rect>{rest.moved(-4, -4)});
    EXPECT_EQ(driver_.text_starting(quads, 16, "ANN").text, "ANNULER");
    // A click only records the request. The status stays running and the record stays the same
    // until the job itself reports an outcome.
    driver_.click(centre_of(rest));
    EXPECT_TRUE(driver_.app.job->snapshot().cancel_requested);
    EXPECT_TRUE(job::is_running(driver_.app.status));
    EXPECT_EQ(driver_.app.job.get(), record);
}

TEST_F(Controls, ACancelUnderWaySaysSoAndTheButtonIgnoresASecondPress) {
    driver_.open_the_row();
    int kill_threads = 0;
    // Stands in for the start of a thread: it counts the calls and reports success without running
    // the body, so the number of cancels that went through can be checked.
    driver_.app.job_options.launch = [&](job::ThreadBody) -> Status {
        ++kill_threads;
        return Ok{};
    };
    // The running state is set by hand, with no job behind it, so nothing but the clicks below can
    // change the record.
    driver_.app.status = job::Running{};
    driver_.app.job->with_lock([](job::JobState& s) {
        s.stage = "VIDÉO";
        s.detail = "1,0 MO / 2,0 MO";
        s.child_pid = 4242;  // the stub above starts no thread: nothing is sent to it
    });
    const ui::Rect button = layout().download_button;
    driver_.click(centre_of(button));
    ASSERT_EQ(kill_threads, 1);
    driver_.frame();
    driver_.frame(ui::LIFT_DURATION);  // the lift of the first press settles
    const std::vector<Quad> quads = driver_.point_at(centre_of(button));
    EXPECT_EQ(driver_.text_starting(quads, 13, "ANNULATION").text, "ANNULATION\u2026");
    // Flat, in Muted, and no hand under the pointer.
    EXPECT_EQ(test::HeadlessScreen::count_fills(quads, button, ui::Muted), 1);
    EXPECT_NE(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    driver_.click(centre_of(button));
    // Still 1: the second press on a cancel under way must not launch another thread.
    EXPECT_EQ(kill_threads, 1);
    EXPECT_TRUE(job::is_running(driver_.app.status));
}

TEST_F(Controls, TheCancelLabelLastsUntilTheOutcomeIsTaken) {
    driver_.open_the_row();
    driver_.app.status = job::Running{};
    EXPECT_EQ(driver_.text_starting(driver_.frame(), 16, "ANN").text, "ANNULER");
    // The outcome is put in the record as a finishing job would. The next frame both takes it and
    // draws with the new status, so no frame shows "ANNULER" beside a finished job.
    driver_.app.job->with_lock([](job::JobState& s) { s.outcome = job::Success{}; });
    const std::vector<Quad> quads = driver_.frame();
    EXPECT_TRUE(std::holds_alternative<job::Done>(driver_.app.status));
    EXPECT_EQ(driver_.text_starting(quads, 16, "T").text, "TÉLÉCHARGER");
}

}  // namespace
}  // namespace zv::app
