// The folder line at the bottom: a folder too long for it is shortened in its middle, and
// "[CHANGER]" stays whole, before the footer and under the pointer, at every window width.
#include <gtest/gtest.h>

#include <string>

#include "support/app_driver.h"
#include "ui/folder_line.h"
#include "ui/palette.h"

namespace zv::app {
namespace {

using Text = test::HeadlessScreen::DrawnText;

TEST(FolderLine, ALongFolderIsShortenedInItsMiddleAndTheActionStaysUsable) {
    const std::string folder =
        "/home/utilisatrice/Documents/Archives de la famille/Enregistrements/2026/Musique";
    for (const float width : {760.0f, 980.0f, 1920.0f}) {
        SCOPED_TRACE(width);
        test::AppDriver driver(folder, job::OutputFormat::Mp3, {width, 620.0f});
        driver.open_the_row();
        const std::vector<test::Quad> quads = driver.frame();
        const Text label = driver.text_starting(quads, 13, "DOSSIER");
        const Text action = driver.text_starting(quads, 13, "[CHANGER]");
        const Text footer = driver.text_starting(quads, 13, "TOVIRA");
        ASSERT_FALSE(label.text.empty());
        ASSERT_EQ(action.text, "[CHANGER]");
        ASSERT_FALSE(footer.text.empty());
        if (width < 1920.0f) {
            EXPECT_TRUE(label.text.starts_with("DOSSIER  /home/\u2026/")) << label.text;
            EXPECT_TRUE(label.text.ends_with("/Musique")) << label.text;
        } else {
            EXPECT_EQ(label.text, "DOSSIER  " + folder);
        }
        EXPECT_LT(label.box.right, action.box.left);
        EXPECT_LE(action.box.right + ui::FOOTER_GAP, footer.box.left + 1.0f);
        // Under the pointer the action shows its hovered look: it takes the pointer there.
        const std::vector<test::Quad> hovered = driver.point_at(test::centre_of(action.box));
        EXPECT_EQ(driver.text_starting(hovered, 13, "[CHANGER]").colour, ui::Paper);
    }
}

// The saved folder could not be used: the note follows the folder in Ink, the folder gives it
// room, and "[CHANGER]" still follows whole before the footer.
TEST(FolderLine, ANoteSaysWhyTheSavedFolderIsNotTheOneShown) {
    const std::string folder = "/home/utilisatrice/T\u00E9l\u00E9chargements/Archives/2026/Musique";
    for (const float width : {760.0f, 980.0f}) {
        SCOPED_TRACE(width);
        test::AppDriver driver(folder, job::OutputFormat::Mp3, {width, 620.0f});
        driver.app.folder_note = "LECTEUR D: ABSENT";
        driver.open_the_row();
        const std::vector<test::Quad> quads = driver.frame();
        const Text label = driver.text_starting(quads, 13, "DOSSIER");
        Text note;
        for (const Text& text : driver.texts(quads, 13)) {
            if (text.text.find("LECTEUR D: ABSENT") != std::string::npos)
                note = text;
        }
        const Text footer = driver.text_starting(quads, 13, "TOVIRA");
        // "[CHANGER]", Ink as well, reads on from the note.
        EXPECT_EQ(note.text, "\u00B7  LECTEUR D: ABSENT  [CHANGER]");
        EXPECT_EQ(note.colour, ui::Ink);
        EXPECT_EQ(label.colour, ui::Muted);
        EXPECT_TRUE(label.text.ends_with("/Musique")) << label.text;
        EXPECT_LT(label.box.right, note.box.left);
        EXPECT_LE(note.box.right + ui::FOOTER_GAP, footer.box.left + 1.0f);
    }
}

}  // namespace
}  // namespace zv::app
