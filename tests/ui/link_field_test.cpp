// The link field's paste, frame by frame: the links out of any text, a notice when there are
// none, the count of several links, a short text shown from its start, and one undo per paste.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/link_field.h"
#include "ui/palette.h"

namespace zv::app {
namespace {

using test::Quad;

// A clipboard of the test's own: on Windows the toolkit's default one is the system's, which the
// other test programs running beside this one write into.
struct PrivateClipboard {
    std::string text;

    explicit PrivateClipboard(ImGuiIO& io) {
        io.ClipboardUserData = this;
        io.GetClipboardTextFn = [](void* self) {
            return static_cast<PrivateClipboard*>(self)->text.c_str();
        };
        io.SetClipboardTextFn = [](void* self, const char* copied) {
            static_cast<PrivateClipboard*>(self)->text = copied;
        };
    }
};

class LinkField : public ::testing::Test {
  protected:
    LinkField() {
        env_.data_home(data_.path());
        driver_.open_the_row();  // the field has the keyboard
    }

    // A shortcut held in one frame and let go in the next; the first frame's quads.
    std::vector<Quad> ctrl(ImGuiKey key) {
        ImGui::GetIO().KeyCtrl = true;
        std::vector<Quad> quads = driver_.press(key);
        ImGui::GetIO().KeyCtrl = false;
        return quads;
    }
    void paste(const std::string& clipboard) {
        ImGui::SetClipboardText(clipboard.c_str());
        ctrl(ImGuiKey_V);
    }
    void type(const std::string& text) {
        driver_.screen.type(text);
        driver_.frame();
    }
    // The text drawn in the field's letters that starts with `prefix`.
    test::HeadlessScreen::DrawnText shown(const std::vector<Quad>& quads, std::string_view prefix) {
        return driver_.text_starting(quads, 16, prefix);
    }

    test::TempDir data_{"zv-field"};
    test::ScopedEnv env_;
    test::AppDriver driver_;
    PrivateClipboard clipboard_{driver_.screen.io()};
};

TEST_F(LinkField, APasteTakesTheLinksOutOfAChatMessage) {
    paste("Regarde \u00E7a : https://youtu.be/x");
    EXPECT_EQ(driver_.app.url, "https://youtu.be/x");
    ctrl(ImGuiKey_A);
    paste("Salut !\nhttps://youtu.be/a et https://youtu.be/b.\nhttps://youtu.be/c");
    EXPECT_EQ(driver_.app.url, "https://youtu.be/a https://youtu.be/b https://youtu.be/c");
    // The clipboard keeps what the user copied.
    EXPECT_EQ(std::string(ImGui::GetClipboardText()),
              "Salut !\nhttps://youtu.be/a et https://youtu.be/b.\nhttps://youtu.be/c");
}

// A paste without a link changes nothing and says so where the field's text stands, as the
// count of links does, until the notice's time is over or the link changes.
TEST_F(LinkField, APasteWithoutALinkChangesNothingAndSaysSo) {
    type("https://youtu.be/garde");
    ctrl(ImGuiKey_A);
    paste("bonjour \u00E0 tous");
    EXPECT_EQ(driver_.app.url, "https://youtu.be/garde");
    const double pasted = driver_.t;
    std::vector<Quad> quads = driver_.frame();
    EXPECT_EQ(shown(quads, "AUCUN").text, ui::NO_LINK_TEXT);
    EXPECT_EQ(shown(quads, "AUCUN").colour, ui::Ink);
    EXPECT_NE(shown(quads, "https").colour, ui::Ink) << "the link shows through the notice";
    EXPECT_TRUE(driver_.again) << "the notice's end needs a frame";

    quads = driver_.frame_at(pasted + ui::NO_LINK_NOTICE + 0.1);
    EXPECT_EQ(shown(quads, "AUCUN").text, "");
    EXPECT_EQ(shown(quads, "https").colour, ui::Ink);

    // Typed over, the notice goes at once; the selection is still the paste's.
    paste("rien ici");
    driver_.frame();
    type("https://youtu.be/neuf");
    quads = driver_.frame();
    EXPECT_EQ(driver_.app.url, "https://youtu.be/neuf");
    EXPECT_EQ(shown(quads, "AUCUN").text, "");
    EXPECT_EQ(shown(quads, "https").text, "https://youtu.be/neuf");
}

// Pasted while the intro still runs, before the field has the keyboard, the same holds.
TEST(LinkFieldIntro, APasteOfTheIntroTakesOnlyLinks) {
    test::TempDir data{"zv-field"};
    test::ScopedEnv env;
    env.data_home(data.path());
    test::AppDriver driver;
    const PrivateClipboard clipboard(driver.screen.io());
    driver.frame_at(0.1);
    const auto paste = [&](const char* clipboard) {
        ImGui::SetClipboardText(clipboard);
        ImGui::GetIO().KeyCtrl = true;
        driver.press(ImGuiKey_V);
        ImGui::GetIO().KeyCtrl = false;
    };
    paste("Regarde : https://youtu.be/x !");
    EXPECT_EQ(driver.app.url, "https://youtu.be/x");
    driver.app.url.clear();
    paste("rien");
    EXPECT_EQ(driver.app.url, "");
    driver.open_the_row();
    const std::vector<Quad> quads = driver.frame();
    EXPECT_EQ(driver.text_starting(quads, 16, "AUCUN").text, ui::NO_LINK_TEXT);
}

TEST_F(LinkField, SeveralLinksShowTheirCountWhileEditedToo) {
    paste("https://a.fr/1\nhttps://a.fr/2\nhttps://a.fr/3");
    ASSERT_TRUE(driver_.app.field_had_focus);
    const std::vector<Quad> quads = driver_.frame();
    const auto count = shown(quads, "3 LIENS");
    const auto links = shown(quads, "https");
    EXPECT_EQ(count.text, "3 LIENS");
    EXPECT_EQ(count.colour, ui::Muted);
    EXPECT_EQ(links.colour, ui::Ink);
    // At the field's right end, clear of the links being edited.
    const ui::Rect field = ui::link_field_rect(driver_.layout());
    EXPECT_LE(count.box.right, field.right);
    EXPECT_GT(count.box.left, field.right - 120.0f);
    EXPECT_LT(links.box.right, count.box.left);
}

// After a long link, a short one pasted over it is shown from its start.
TEST_F(LinkField, AShortLinkPastedOverALongOneShowsFromItsStart) {
    const std::string long_link = "https://www.youtube.com/watch?v=" + std::string(120, 'a');
    paste(long_link);
    driver_.frame();
    ASSERT_TRUE(driver_.app.field_scrolled) << "the long link fits: the case shows nothing";
    ctrl(ImGuiKey_A);
    const std::vector<Quad> pasted = [&] {
        ImGui::SetClipboardText("https://youtu.be/abc");
        return ctrl(ImGuiKey_V);
    }();
    EXPECT_EQ(driver_.app.url, "https://youtu.be/abc");
    EXPECT_FALSE(driver_.app.field_scrolled);
    const ui::Rect field = ui::link_field_rect(driver_.layout());
    // In the frame of the paste already.
    for (const std::vector<Quad>& quads : {pasted, driver_.frame()}) {
        const auto link = shown(quads, "h");
        EXPECT_EQ(link.text, "https://youtu.be/abc");
        EXPECT_LT(link.box.left, field.left + 3.0f);
        EXPECT_GE(link.box.left, field.left);
    }
}

TEST_F(LinkField, OneUndoTakesBackAPasteOverTheOldText) {
    type("https://youtu.be/ancien");
    ctrl(ImGuiKey_A);
    paste("Regarde : https://youtu.be/nouveau");
    ASSERT_EQ(driver_.app.url, "https://youtu.be/nouveau");
    ctrl(ImGuiKey_Z);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/ancien");
    ctrl(ImGuiKey_Y);  // and the paste comes back whole
    EXPECT_EQ(driver_.app.url, "https://youtu.be/nouveau");
    // A paste that replaces nothing was one step already.
    paste("https://youtu.be/encore");
    ASSERT_EQ(driver_.app.url, "https://youtu.be/nouveauhttps://youtu.be/encore");
    ctrl(ImGuiKey_Z);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/nouveau");
    ctrl(ImGuiKey_Z);
    EXPECT_EQ(driver_.app.url, "https://youtu.be/ancien");
}

}  // namespace
}  // namespace zv::app
