// The job panel in each state, drawn by the application from its status and a prepared record.
#include "ui/job_panel.h"

#include <gtest/gtest.h>

#include "download/job/cookie_browser.h"
#include "download/job/error_classifier.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/app_driver.h"
#include "support/repeated_text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/palette.h"
#include "ui/panel_geometry.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;
using test::AppDriver;
using test::Quad;
using Text = test::HeadlessScreen::DrawnText;

using test::repeated;

class JobPanel : public ::testing::Test {
  protected:
    JobPanel() { driver_.open_the_row(); }

    void set_record(const job::JobState& state) {
        driver_.app.job->with_lock([&](job::JobState& s) { s = state; });
    }
    ui::PanelGeometry geometry() const { return ui::panel_geometry(driver_.layout()); }
    // How many bar cells are filled with `colour` in these quads.
    int cells_in(const std::vector<Quad>& quads, ImU32 colour) const {
        const ui::PanelGeometry g = geometry();
        int count = 0;
        for (int l = 0; l < g.cells; ++l)
            count += test::HeadlessScreen::count_fills(quads, g.cell(l), colour);
        return count;
    }
    std::vector<Text> lines(const std::vector<Quad>& quads, int size) const {
        return driver_.texts(quads, size);
    }
    // The texts of the panel's band, between the row and the folder line.
    std::vector<std::string> panel_texts(const std::vector<Quad>& quads, int size) const {
        const ui::ScreenLayout layout = driver_.layout();
        std::vector<std::string> found;
        for (const Text& text : lines(quads, size)) {
            if (text.box.top > layout.row_bottom && text.box.bottom < layout.bottom_y - 10)
                found.push_back(text.text);
        }
        return found;
    }

    AppDriver driver_{platform::path_from_text("/home/user/Mes vidéos")};
};

TEST_F(JobPanel, IdleDrawsNothing) {
    const std::vector<Quad> quads = driver_.frame();
    EXPECT_TRUE(panel_texts(quads, 14).empty());
    EXPECT_TRUE(panel_texts(quads, 13).empty());
    EXPECT_EQ(cells_in(quads, ui::Ink) + cells_in(quads, ui::Pale), 0);
    EXPECT_FALSE(driver_.again);
}

TEST_F(JobPanel, RunningShowsTheTitleOrStepThePercentageAndTheDetail) {
    struct Case {
        std::string title, stage, detail;
        float progress;
        bool indeterminate;
        std::string first, percent, second;
    };
    const std::string long_title = repeated("Vidéo ", 10);  // 60 characters
    const std::string exact_title = repeated("x", 54);
    const Case cases[] = {
        // The step once: the line below has nothing to add.
        {"", "ANALYSE DU LIEN", "", 0.0f, true, "ANALYSE DU LIEN", "\u00B7\u00B7\u00B7", ""},
        {long_title, "VIDÉO", "12,3 MO / 40,0 MO \u00B7 2,1 MO/S", 0.07f, false,
         repeated("Vidéo ", 8) + "Vidéo\u2026", "007%",
         "VIDÉO \u00B7 12,3 MO / 40,0 MO \u00B7 2,1 MO/S"},
        {exact_title, "AUDIO", "", 0.42f, false, exact_title, "042%", "AUDIO"},
        // Indeterminate wins over a progress value; progress past 1 shows as 100%.
        {"Titre", "FINALISATION", "", 0.6f, true, "Titre", "\u00B7\u00B7\u00B7", "FINALISATION"},
        {"Titre", "VIDÉO", "", 1.7f, false, "Titre", "100%", "VIDÉO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        driver_.app.status = job::Running{};
        job::JobState state;
        state.video_title = c.title;
        state.stage = c.stage;
        state.detail = c.detail;
        state.progress = c.progress;
        state.indeterminate = c.indeterminate;
        set_record(state);
        // Shown progress already at the target, so the percentage is the record's.
        driver_.app.shown_progress = std::min(c.progress, 1.0f);
        const std::vector<Quad> quads = driver_.frame();
        const ui::PanelGeometry g = geometry();

        const std::vector<Text> big = lines(quads, 14);
        ASSERT_EQ(panel_texts(quads, 14), (std::vector<std::string>{c.first, c.percent}));
        const auto& first =
            *std::find_if(big.begin(), big.end(), [&](const Text& t) { return t.text == c.first; });
        const auto& percent = *std::find_if(big.begin(), big.end(),
                                            [&](const Text& t) { return t.text == c.percent; });
        EXPECT_NEAR(first.box.left, g.bar_left, 2.0f);
        EXPECT_NEAR((first.box.top + first.box.bottom) / 2.0f, g.first_line_y, 3.0f);
        // Inked pixels: the glyphs' side bearings lie inside the laid-out box.
        EXPECT_NEAR(percent.box.right, g.bar_left + g.bar_width, 4.0f);
        EXPECT_EQ(first.colour, ui::Ink);
        if (c.second.empty()) {
            EXPECT_TRUE(panel_texts(quads, 13).empty());
            continue;
        }
        ASSERT_EQ(panel_texts(quads, 13), std::vector<std::string>{c.second});
        const Text second = driver_.text_starting(quads, 13, c.second);
        EXPECT_EQ(second.colour, ui::Muted);
        EXPECT_NEAR(second.box.left, g.bar_left, 2.0f);
        EXPECT_NEAR((second.box.top + second.box.bottom) / 2.0f, g.second_line_y, 3.0f);
        EXPECT_EQ(cells_in(quads, ui::Ink) + cells_in(quads, ui::Pale), g.cells);
        EXPECT_TRUE(driver_.again);
    }
}

// A job that the site limited waits with its countdown in sight: a single video's above and
// below the bar, a list's on the line below its place.
TEST_F(JobPanel, ARateLimitPauseShowsItsCountdown) {
    const std::string stage = "YOUTUBE LIMITE LES T\u00C9L\u00C9CHARGEMENTS";
    const std::string detail = "REPRISE DANS 14:32";
    driver_.app.status = job::Running{};
    job::JobState state;
    state.stage = stage;
    state.detail = detail;
    set_record(state);
    std::vector<Quad> quads = driver_.frame();
    EXPECT_EQ(panel_texts(quads, 14), (std::vector<std::string>{stage, "000%"}));
    EXPECT_EQ(panel_texts(quads, 13), std::vector<std::string>{detail});

    state.list_name = "LIENS";
    state.list_index = 2;
    state.list_count = 3;
    state.progress = 1.0f / 3.0f;
    set_record(state);
    driver_.app.shown_progress = state.progress;
    quads = driver_.frame();
    EXPECT_EQ(panel_texts(quads, 14), (std::vector<std::string>{"LIENS \u00B7 2 / 3", "033%"}));
    EXPECT_EQ(panel_texts(quads, 13), std::vector<std::string>{stage + " \u00B7 " + detail});
}

// Texts in scripts drawn wide (CJK, emoji) and titles of hundreds of characters stay inside the
// bar's width: the list's name ends before the percentage with its place whole, and the video's
// title gives way to the figures below the bar.
TEST_F(JobPanel, WideAndLongTitlesLeaveThePercentageAndTheFiguresInSight) {
    const std::string cjk = repeated("\u97F3\u697D\u306E\u30EA\u30B9\u30C8", 12);
    const std::string detail = "12,3 MO / 40,0 MO \u00B7 2,1 MO/S";
    struct Case {
        std::string list_name, video_title;
    };
    const Case cases[] = {
        {cjk, "Chanson"},
        {"Ma Playlist", repeated("Un titre tr\u00E8s long ", 15)},  // 300 characters
        {cjk, repeated("\u66F2", 300)},
    };
    for (const float width : {760.0f, 980.0f}) {
        driver_.set_display({width, 560});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.list_name + " " + c.video_title);
            driver_.app.status = job::Running{};
            job::JobState state;
            state.list_name = c.list_name;
            state.list_index = 1;
            state.list_count = 2;
            state.video_title = c.video_title;
            state.stage = "VID\u00C9O";
            state.detail = detail;
            state.progress = 0.01f;
            set_record(state);
            driver_.app.shown_progress = 0.01f;
            // The first frame notes the characters the atlas lacks; the fallback font brings them.
            driver_.frame();
            if (driver_.app.refresh_fonts(driver_.screen.io()))
                driver_.screen.reload_atlas();
            const std::vector<Quad> quads = driver_.frame();
            const ui::PanelGeometry g = geometry();
            // The reader of drawn texts joins texts a few blanks apart, and orders the glyphs of
            // a line from left to right: a title drawn over the percentage mixes with it.
            const std::vector<Text> big = lines(quads, 14);
            ASSERT_FALSE(big.empty());
            std::string line;
            for (const Text& text : big)
                line += (line.empty() ? "" : "     ") + text.text;
            const std::size_t place = line.rfind(" \u00B7 1 / 2 ");
            EXPECT_NE(place, std::string::npos) << line;
            if (place != std::string::npos) {
                EXPECT_EQ(line.find_first_not_of(' ', place + std::string(" \u00B7 1 / 2 ").size()),
                          line.size() - std::string("001%").size())
                    << line;
            }
            EXPECT_TRUE(line.ends_with("001%")) << line;
            EXPECT_NEAR(big.back().box.right, g.bar_left + g.bar_width, 4.0f);
            const Text second = driver_.text_starting(quads, 13, "VID\u00C9O");
            EXPECT_TRUE(second.text.ends_with(detail)) << second.text;
            EXPECT_LE(second.box.right, g.bar_left + g.bar_width + 1.0f);
        }
        driver_.app.status = job::Idle{};
    }
}

TEST_F(JobPanel, TheBarGlidesTowardsTheProgressAndFillsItsCells) {
    driver_.app.status = job::Running{};
    job::JobState state;
    state.stage = "VIDÉO";
    state.progress = 0.5f;
    set_record(state);
    // A long pause between frames counts as the capped step of 0.05 s.
    driver_.frame(1.0);
    EXPECT_NEAR(driver_.app.shown_progress, 0.5 * (1.0 - std::exp(-0.4)), 1e-5);
    for (int i = 0; i < 200; ++i)
        driver_.frame();
    EXPECT_NEAR(driver_.app.shown_progress, 0.5f, 1e-4);

    const ui::PanelGeometry g = geometry();
    ASSERT_EQ(g.cells, 56);             // a 780-wide row
    driver_.app.shown_progress = 0.5f;  // arrived (the glide only ever comes close)
    // Frame times where the head cell is on, then off.
    driver_.frame_at(std::floor(driver_.t * 3.0 + 1.0) / 3.0 + 0.01);
    const std::vector<Quad> on = driver_.frame_at(driver_.t + 0.02);
    EXPECT_EQ(cells_in(on, ui::Ink), 29);  // 28 filled and the head
    const std::vector<Quad> off = driver_.frame_at(driver_.t + 1.0 / 6.0);
    EXPECT_EQ(cells_in(off, ui::Ink), 28);
    EXPECT_EQ(test::HeadlessScreen::count_fills(off, g.cell(28), ui::Pale), 1);
    EXPECT_EQ(driver_.text_starting(off, 14, "050%").text, "050%");
}

TEST_F(JobPanel, DoneFlashesThenBurstsTwoParticlesPerCell) {
    driver_.set_display({760, 560});
    driver_.frame();
    const double since = driver_.t + 0.5;
    driver_.show(job::Done{fs::path("/out/clip.mp3")}, since);
    ASSERT_EQ(geometry().cells, 46);  // a 640-wide row
    const ImU32 phases[] = {ui::Ink, ui::Pale, ui::Ink, ui::Pale, ui::Ink, ui::Pale};
    for (int phase = 0; phase < 6; ++phase) {
        const std::vector<Quad> quads = driver_.frame_at(since + phase * 0.07 + 0.035);
        EXPECT_EQ(cells_in(quads, phases[phase]), 46) << phase;
        EXPECT_TRUE(panel_texts(quads, 14).empty());
        EXPECT_TRUE(driver_.app.particles.empty());
        EXPECT_TRUE(driver_.again);
    }
    const std::vector<Quad> burst = driver_.frame_at(since + 0.425);
    EXPECT_TRUE(driver_.app.celebrated);
    ASSERT_EQ(driver_.app.particles.size(), 92u);
    EXPECT_EQ(cells_in(burst, ui::Ink) + cells_in(burst, ui::Pale), 0);  // the bar is gone
    int squares = 0;
    for (const Quad& q : burst)
        squares += q.layer == "fx" && q.solid && q.colour == ui::Ink;
    EXPECT_EQ(squares, 92);
    driver_.frame();
    EXPECT_EQ(driver_.app.particles.size(), 92u);  // once per job
}

TEST_F(JobPanel, TheDoneLineFadesInAfterTheFlashWithItsAction) {
    struct Case {
        std::optional<fs::path> path;
        std::string title;
        std::string line;
    };
    const std::string long_name = repeated("é", 60) + ".mp3";
    const Case cases[] = {
        {platform::path_from_text("/out/Mon clip d'été.mp3"), "ignored",
         "TERMINÉ  Mon clip d'été.mp3"},
        {std::nullopt, "Le titre", "TERMINÉ  Le titre"},
        // A cut name keeps its extension.
        {platform::path_from_text("/out/" + long_name), "",
         "TERMINÉ  " + repeated("é", 51) + "\u2026.mp3"},
        // A broken byte becomes U+FFFD, drawn as the fonts' box.
        {platform::path_from_text("/out/caf\xE9.wav"), "", "TERMINÉ  caf\uFFFD.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        job::JobState state;
        state.video_title = c.title;
        set_record(state);
        const double since = driver_.t + 0.1;
        driver_.show(job::Done{c.path}, since);
        driver_.app.celebrated = false;
        struct Step {
            double d;
            float opacity;
        };
        for (const Step step : {Step{0.43, 0.0f}, Step{0.48, 0.25f}, Step{0.53, 0.5f},
                                Step{0.58, 0.75f}, Step{0.63, 1.0f}, Step{2.0, 1.0f}}) {
            const std::vector<Quad> quads = driver_.frame_at(since + step.d);
            if (step.opacity == 0.0f) {
                EXPECT_TRUE(panel_texts(quads, 14).empty());
                EXPECT_TRUE(panel_texts(quads, 13).empty());
                continue;
            }
            ASSERT_EQ(panel_texts(quads, 14), std::vector<std::string>{c.line}) << step.d;
            const Text line = driver_.text_starting(quads, 14, "TERMIN");
            EXPECT_EQ(line.colour, ui::faded_ink(step.opacity)) << step.d;
            EXPECT_NEAR((line.box.left + line.box.right) / 2.0f, driver_.layout().row_mid, 2.0f);
            const Text open = driver_.text_starting(quads, 13, "[OUVRIR");
            EXPECT_EQ(open.text, "[OUVRIR LE DOSSIER]");
            EXPECT_EQ(open.colour, ui::faded_ink(step.opacity));
        }
        driver_.app.particles.clear();
        driver_.frame();
        EXPECT_FALSE(driver_.again);  // done and faded in, the confetti gone: nothing moves
    }
}

// A finished list: its count, the first failure under it and the open action a line lower.
TEST_F(JobPanel, AFinishedListShowsItsCountAndItsFirstFailure) {
    driver_.show(job::Done{std::nullopt, job::ListSummary{12, 11, 1,
                                                          "VID\u00C9O OU PAGE INTROUVABLE",
                                                          "/out/Ma Playlist"}},
                 driver_.t);
    const std::vector<Quad> quads = driver_.frame_at(driver_.t + 1.0);
    EXPECT_EQ(panel_texts(quads, 14),
              std::vector<std::string>{
                  "TERMIN\u00C9  11 / 12 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC"});
    const Text failure = driver_.text_starting(quads, 13, "VID\u00C9O");
    const Text open = driver_.text_starting(quads, 13, "[OUVRIR");
    const ui::PanelGeometry g = geometry();
    const auto middle = [](const Text& text) { return (text.box.top + text.box.bottom) / 2.0f; };
    EXPECT_NEAR(middle(failure), g.notice_y + ui::LIST_FAILURE_STEP, 3.0f);
    EXPECT_NEAR(middle(open), g.open_y + ui::LIST_FAILURE_STEP, 3.0f);
}

// A list that ended with failures names them under its count, as many as the panel has room for
// and "+ N AUTRES" for the others, the last line marked as one a click copies; the copy gives
// the whole report, and the retry of the failures stands beside the open-folder action.
TEST_F(JobPanel, AFinishedListNamesItsFailuresCopiesThemAndOffersTheirRetry) {
    test::TempDir data{"zv-data"};
    test::ScopedEnv env;
    env.data_home(data.path());
    driver_.app.url = "http://127.0.0.1:9/list.html";
    const std::string gone = "VID\u00C9O OU PAGE INTROUVABLE";
    job::ListSummary list{12, 8, 4, gone, "/out/Ma Playlist"};
    list.failures = {
        {2, "Deux", gone, ""}, {5, "", gone, ""}, {7, "Sept", "", ""}, {9, "", "", ""}};
    list.whole_text = "8 / 12 T\u00C9L\u00C9CHARG\u00C9S\nERROR: x\nLien : y\nZovezaVorarovero 1\n";
    driver_.show(job::Done{std::nullopt, list}, driver_.t);
    const std::vector<Quad> quads = driver_.frame_at(driver_.t + 1.0);
    // The mark and the second action are drawn on their lines' rows, which read as one line.
    const std::vector<std::string> texts = panel_texts(quads, 13);
    ASSERT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "2 \u00B7 Deux \u00B7 " + gone);
    EXPECT_EQ(texts[1], "5 \u00B7 " + gone);
    EXPECT_TRUE(texts[2].starts_with("+ 2 AUTRES ") && texts[2].ends_with(ui::COPY_MARK))
        << texts[2];
    EXPECT_TRUE(texts[3].starts_with(std::string(ui::OPEN_TEXT) + " ") &&
                texts[3].ends_with(ui::RETRY_FAILED_TEXT))
        << texts[3];
    const Text others = driver_.text_starting(quads, 13, "+ 2");
    const Text actions = driver_.text_starting(quads, 13, "[OUVRIR");
    const ui::PanelGeometry g = geometry();
    const auto middle = [](const Text& text) { return (text.box.top + text.box.bottom) / 2.0f; };
    EXPECT_NEAR(middle(others), g.notice_y + 3 * ui::LIST_FAILURE_STEP, 3.0f);
    EXPECT_NEAR(middle(actions), g.open_y + 3 * ui::LIST_FAILURE_STEP, 3.0f);
    EXPECT_LT(actions.box.bottom, driver_.layout().bottom_y - 10);
    // Near a line's right end: the mark, or the retry.
    const auto right_end = [&](const Text& text) {
        return ImVec2(text.box.right - 8.0f, middle(text));
    };
    const Text first = driver_.text_starting(quads, 13, "2 ");
    for (const ImVec2 target : {test::centre_of(first.box), right_end(others)}) {
        ImGui::SetClipboardText("");
        driver_.click(target);
        EXPECT_EQ(std::string(ImGui::GetClipboardText()), list.whole_text);
        driver_.frame_at(driver_.t + ui::COPIED_NOTICE + 0.1);  // "COPIÉ" is over
    }
    driver_.click(right_end(actions));
    EXPECT_TRUE(job::is_running(driver_.app.status));
}

// Three failures are all named; none is left for "+ N AUTRES".
TEST_F(JobPanel, AFinishedListOfThreeFailuresNamesEachOne) {
    job::ListSummary list{5, 2, 3, "A", "/out"};
    list.failures = {{1, "", "A", ""}, {3, "", "B", ""}, {4, "", "C", ""}};
    EXPECT_EQ(ui::list_failure_lines(list),
              (std::vector<std::string>{"1 \u00B7 A", "3 \u00B7 B", "4 \u00B7 C"}));
    list.failures.push_back({5, "", "D", ""});
    EXPECT_EQ(ui::list_failure_lines(list),
              (std::vector<std::string>{"1 \u00B7 A", "3 \u00B7 B", "+ 2 AUTRES"}));
    // A short window has room for fewer.
    EXPECT_EQ(ui::list_failure_lines(list, 2),
              (std::vector<std::string>{"1 \u00B7 A", "+ 3 AUTRES"}));
    EXPECT_EQ(ui::list_failure_lines(list, 1),
              (std::vector<std::string>{"1 \u00B7 A \u00B7 + 3 AUTRES"}));
    list.failures.resize(2);
    EXPECT_EQ(ui::list_failure_lines(list, 1),
              (std::vector<std::string>{"1 \u00B7 A \u00B7 + 1 AUTRE"}));
}

// At the shortest window the failures take the lines left above the folder line, and the
// actions under them stay clear of it.
TEST_F(JobPanel, AFinishedListsFailuresFitTheShortestWindow) {
    driver_.set_display({760, 500});
    job::ListSummary list{5, 2, 3, "A", "/out"};
    list.failures = {{1, "", "A", ""}, {3, "", "B", ""}, {4, "", "C", ""}};
    driver_.show(job::Done{std::nullopt, list}, driver_.t);
    const std::vector<Quad> quads = driver_.frame_at(driver_.t + 1.0);
    const Text actions = driver_.text_starting(quads, 13, "[OUVRIR");
    EXPECT_LT(actions.box.bottom + 5.0f, driver_.layout().bottom_y - 7.0f);
    const std::vector<std::string> texts = panel_texts(quads, 13);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_NE(texts[texts.size() - 2].find("AUTRE"), std::string::npos)
        << ::testing::PrintToString(texts);
}

TEST_F(JobPanel, TheOpenActionTurnsInkUnderThePointer) {
    driver_.show(job::Done{fs::path("/out/a.mp4")}, driver_.t);
    driver_.app.particles.clear();
    const std::vector<Quad> quads = driver_.frame_at(driver_.t + 1.0);
    const Text open = driver_.text_starting(quads, 13, "[OUVRIR");
    const ui::Rect box = open.box;
    const std::vector<Quad> hovered = driver_.point_at(test::centre_of(box));
    const Text inverted = driver_.text_starting(hovered, 13, "[OUVRIR");
    EXPECT_EQ(inverted.colour, ui::Paper);
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    // Its box: the text's laid-out box grown by 5, filled before the text.
    const ImVec2 size = ui::measure_text(driver_.screen.fonts(), ui::OPEN_TEXT, ui::Face::Body, 13);
    const ui::PanelGeometry g = geometry();
    const ImVec2 corner(driver_.layout().row_mid - size.x / 2.0f, g.open_y - size.y / 2.0f);
    const ui::Rect expected =
        ui::Rect{corner.x, corner.y, corner.x + size.x, corner.y + size.y}.grown(5.0f);
    EXPECT_EQ(test::HeadlessScreen::count_fills(hovered, expected, ui::Ink), 1);
}

TEST_F(JobPanel, FailedShowsAsMuchOfTheMessageAsFitsBetweenTheMargins) {
    const std::string message = "ÉCHEC " + repeated("TRÈS LONG MESSAGE ", 16);
    const std::string line = "ERREUR  " + message;
    ASSERT_EQ(ui::error_line_text(job::Failed{message}), line);
    for (const float width : {760.0f, 980.0f}) {
        SCOPED_TRACE(width);
        driver_.set_display({width, 560});
        driver_.app.status = job::Running{};
        driver_.app.job->with_lock([&](job::JobState& s) { s.outcome = job::Failure{message}; });
        const std::vector<Quad> first = driver_.frame();
        const double since = driver_.t;
        ASSERT_TRUE(std::holds_alternative<job::Failed>(driver_.app.status));
        EXPECT_TRUE(panel_texts(first, 14).empty());  // the fade starts at 0
        EXPECT_TRUE(driver_.again);
        driver_.frame_at(since + 0.11);
        for (const auto& [d, opacity] : {std::pair{0.16, 0.75f}, std::pair{0.5, 1.0f}}) {
            const std::vector<Quad> quads = driver_.frame_at(since + d);
            const std::vector<Text> all = lines(quads, 14);
            ASSERT_EQ(all.size(), 2u);
            // Two lines broken at a space, the second cut with an ellipsis inside the margins;
            // the record keeps the whole message.
            ASSERT_TRUE(all[1].text.ends_with("\u2026")) << all[1].text;
            const std::string shown =
                all[0].text + " " + all[1].text.substr(0, all[1].text.size() - 3);
            EXPECT_TRUE(line.starts_with(shown)) << shown;
            EXPECT_GT(shown.size(), 120u);
            EXPECT_NEAR(all[1].box.top - all[0].box.top, ui::LIST_FAILURE_STEP, 0.5f);
            for (const Text& text : all) {
                EXPECT_EQ(text.colour, ui::faded_ink(opacity));
                EXPECT_GE(text.box.left, 32.0f);
                EXPECT_LE(text.box.right, width - 32.0f);
            }
            EXPECT_EQ(cells_in(quads, ui::Ink) + cells_in(quads, ui::Pale), 0);
        }
        EXPECT_EQ(std::get<job::Failed>(driver_.app.status).message, message);
        driver_.frame_at(since + 1.0);
        EXPECT_FALSE(driver_.again);
        driver_.app.status = job::Idle{};
    }
}

// At the narrowest window a message too wide for one line goes on to a second, broken before the
// instruction that ends it, which shows whole (the cause gives way when even two lines cannot
// hold it all); the retry under it moves down by that line.
TEST_F(JobPanel, LongMessagesWrapWithTheirInstructionWholeAtTheNarrowestWindow) {
    driver_.set_display({760, 560});
    const std::string robot = "YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT";
    const struct {
        std::string message;
        std::string browser;
        std::string instruction;  // what the second line says
        bool cause_cut = false;   // too long for two lines: the start gives way
    } cases[] = {
        {robot + std::string(job::SIGN_IN_HINT), "", "CONNECTEZ-VOUS DANS UN NAVIGATEUR"},
        {robot + std::string(job::FIREFOX_HINT), "",
         "INSTALLEZ FIREFOX ET CONNECTEZ-VOUS À YOUTUBE"},
        {"PROXY http://proxy-sortant-du-siege.region-ouest.entreprise.example:3128 INJOIGNABLE · VÉRIFIEZ QU'IL "
         "FONCTIONNE OU RETIREZ-LE DES RÉGLAGES",
         "", "VÉRIFIEZ QU'IL FONCTIONNE OU RETIREZ-LE DES RÉGLAGES", true},
        {"LE PROXY http://proxy.entreprise.example:3128 DEMANDE UN MOT DE PASSE · METTEZ NOM "
         "ET MOT DE PASSE DANS SON ADRESSE",
         "", "METTEZ NOM ET MOT DE PASSE DANS SON ADRESSE"},
        {robot + " · AVEC UNE EXPLICATION QUI DIT CE QUE LE NAVIGATEUR DOIT FAIRE", "firefox",
         "AVEC UNE EXPLICATION QUI DIT CE QUE LE NAVIGATEUR DOIT FAIRE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        driver_.show(job::Failed{c.message, c.browser}, driver_.t);
        const std::vector<Quad> quads = driver_.frame_at(driver_.t + 1.0);
        const std::vector<Text> all = lines(quads, 14);
        ASSERT_EQ(all.size(), 2u) << all[0].text;
        EXPECT_EQ(all[1].text, c.instruction);
        const std::string whole = "ERREUR  " + c.message;
        if (c.cause_cut) {
            ASSERT_TRUE(all[0].text.ends_with("\u2026")) << all[0].text;
            EXPECT_TRUE(whole.starts_with(all[0].text.substr(0, all[0].text.size() - 3)));
        } else {
            EXPECT_EQ(all[0].text + " · " + all[1].text, whole);
        }
        for (const Text& text : all) {
            EXPECT_GE(text.box.left, 32.0f);
            EXPECT_LE(text.box.right, 760.0f - 32.0f);
        }
        EXPECT_GT(all[1].box.top, all[0].box.bottom);
        if (!c.browser.empty()) {
            const Text retry = driver_.text_starting(quads, 13, "[RÉESSAYER");
            EXPECT_GT(retry.box.top - 5.0f, all[1].box.bottom);
            EXPECT_NEAR((retry.box.top + retry.box.bottom) / 2.0f,
                        geometry().open_y + ui::LIST_FAILURE_STEP, 2.0f);
        }
        // Either line copies the whole message.
        ImGui::SetClipboardText("");
        driver_.click(test::centre_of(all[1].box));
        EXPECT_EQ(std::string(ImGui::GetClipboardText()), c.message);
        driver_.frame_at(driver_.t + ui::COPIED_NOTICE + 0.1);  // "COPIÉ" is over
    }
    driver_.app.status = job::Idle{};
}

// The error line, shown on up to two lines, copies whole on a click: the message, or yt-dlp's own line
// when the message is its words, and says "COPIÉ" in its place for a moment.
TEST_F(JobPanel, AClickOnTheErrorLineCopiesItWholeAndSaysSo) {
    driver_.set_display({760, 560});
    const std::string words = "[generic] " + repeated("unable to follow ", 8);
    const double since = driver_.t;
    driver_.show(job::Failed{words.substr(0, 90), "", "ERROR: " + words}, since);
    const Text line = driver_.text_starting(driver_.frame_at(since + 1.0), 14, "ERREUR");
    ImGui::SetClipboardText("");
    driver_.click(test::centre_of(line.box));
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), "ERROR: " + words);
    std::vector<Quad> quads = driver_.frame();
    EXPECT_EQ(panel_texts(quads, 14), std::vector<std::string>{"COPIÉ"});
    EXPECT_TRUE(driver_.again);
    quads = driver_.frame_at(driver_.t + ui::COPIED_NOTICE);
    EXPECT_EQ(driver_.text_starting(quads, 14, "ERREUR").text, line.text);

    // A message of ours is copied as it is.
    driver_.show(job::Failed{"LIEN NON RECONNU"}, driver_.t);
    const Text ours = driver_.text_starting(driver_.frame_at(driver_.t + 1.0), 14, "ERREUR");
    driver_.click(test::centre_of(ours.box));
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), "LIEN NON RECONNU");
}

// The file-system messages say what to do after the cause, so at the window's narrowest both
// halves must show.
TEST_F(JobPanel, FileSystemMessagesFitWholeAtTheNarrowestWindow) {
    driver_.set_display({760, 560});
    for (const char* error :
         {"[WinError 32] being used by another process", "[WinError 206]", "[WinError 123]",
          "[WinError 183]", "[WinError 5] Access is denied", "[Errno 2]"}) {
        const std::string message = job::classify_error(error);
        SCOPED_TRACE(message);
        driver_.show(job::Failed{message}, driver_.t);
        const std::vector<Text> all = lines(driver_.frame_at(driver_.t + 1.0), 14);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].text, "ERREUR  " + message);
    }
    driver_.app.status = job::Idle{};
}

// A failure that names a browser offers, under its line and where the open-folder action of a
// finished job stands, the retry with that browser's cookies. A click runs the job again and
// keeps the browser for the later jobs; a failure without a browser offers nothing.
TEST_F(JobPanel, TheCookieRetryUnderTheErrorLineRunsTheJobAgain) {
    test::TempDir data{"zv-data"};
    test::ScopedEnv env;
    env.data_home(data.path());
    driver_.app.url = "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
    driver_.show(job::Failed{"SANS NAVIGATEUR"}, driver_.t);
    // Its copy mark alone, and no retry.
    EXPECT_EQ(panel_texts(driver_.frame_at(driver_.t + 1.0), 13),
              std::vector<std::string>{std::string(ui::COPY_MARK)});

    driver_.show(job::Failed{"YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT", "firefox"},
                 driver_.t);
    const std::vector<Quad> quads = driver_.frame_at(driver_.t + 1.0);
    const Text retry = driver_.text_starting(quads, 13, "[RÉESSAYER");
    EXPECT_EQ(retry.text, "[RÉESSAYER AVEC LES COOKIES DE FIREFOX]");
    EXPECT_EQ(retry.colour, ui::Ink);
    EXPECT_NEAR((retry.box.left + retry.box.right) / 2.0f, driver_.layout().row_mid, 2.0f);
    EXPECT_NEAR((retry.box.top + retry.box.bottom) / 2.0f, geometry().open_y, 2.0f);
    EXPECT_FALSE(job::remembered_cookie_browser());

    driver_.click(test::centre_of(retry.box));
    EXPECT_TRUE(job::is_running(driver_.app.status));
    ASSERT_TRUE(job::remembered_cookie_browser());
    EXPECT_EQ(job::remembered_cookie_browser()->name, "firefox");
}

TEST_F(JobPanel, CancelledShowsItsNoticeFadesAndGoesBackToIdle) {
    const double since = driver_.t + 0.1;
    driver_.show(job::Cancelled{}, since);
    struct Step {
        double d;
        float opacity;
    };
    for (const Step step : {Step{0.0, 1.0f}, Step{1.29, 1.0f}, Step{1.31, 0.75f}, Step{1.41, 0.5f},
                            Step{1.51, 0.25f}, Step{1.59, 0.25f}}) {
        const std::vector<Quad> quads = driver_.frame_at(since + step.d);
        const Text notice = driver_.text_starting(quads, 14, "ANNUL");
        EXPECT_EQ(notice.text, "ANNULÉ") << step.d;
        EXPECT_EQ(notice.colour, ui::faded_ink(step.opacity)) << step.d;
        EXPECT_TRUE(driver_.again);
    }
    const std::vector<Quad> after = driver_.frame_at(since + 1.6);
    EXPECT_TRUE(std::holds_alternative<job::Idle>(driver_.app.status));
    EXPECT_TRUE(panel_texts(after, 14).empty());
    driver_.frame();
    EXPECT_FALSE(driver_.again);
}

TEST_F(JobPanel, ConfettiFallsOutOfTheWindowAndThenTheScreenRests) {
    driver_.app.particles = {{100.0f, 300.0f, 0.0f, -300.0f, 6.0f},
                             {500.0f, 590.0f, 0.0f, 0.0f, 4.0f}};
    driver_.frame(0.05);
    ASSERT_EQ(driver_.app.particles.size(), 2u);
    EXPECT_TRUE(driver_.again);
    int frames = 0;
    while (!driver_.app.particles.empty() && frames < 100) {
        const std::vector<Quad> quads = driver_.frame(0.05);
        ++frames;
        for (const Quad& q : quads) {
            if (q.layer != "fx")
                continue;
            EXPECT_EQ(std::fmod(q.rect.left, 2.0f), 0.0f);
            EXPECT_EQ(std::fmod(q.rect.top, 2.0f), 0.0f);
        }
        for (const ui::Particle& p : driver_.app.particles)
            EXPECT_LT(p.y, 620.0f + 20.0f);
    }
    ASSERT_TRUE(driver_.app.particles.empty());
    EXPECT_TRUE(driver_.again);  // the frame that removed the last one asks for one more
    const std::vector<Quad> quiet = driver_.frame(0.05);
    EXPECT_FALSE(driver_.again);
    EXPECT_TRUE(
        std::none_of(quiet.begin(), quiet.end(), [](const Quad& q) { return q.layer == "fx"; }));
}

}  // namespace
}  // namespace zv::app
