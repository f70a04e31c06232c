#include "ui/job_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "download/job/cookie_browser.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"
#include "ui/block_bar.h"
#include "ui/fade.h"
#include "ui/palette.h"
#include "ui/panel_geometry.h"
#include "ui/steps.h"
#include "ui/text_action.h"
#include "ui/text_cut.h"
#include "ui/text_fit.h"

namespace zv::ui {

std::string first_line_text(const job::JobState& snapshot) {
    if (snapshot.video_title.empty())
        return snapshot.stage;
    return cut_text(snapshot.video_title, TITLE_CHARACTERS);
}

std::string percent_text(float shown_progress, bool indeterminate) {
    if (indeterminate)
        return "\u00B7\u00B7\u00B7";
    const double percent = std::clamp(std::round(shown_progress * 100.0), 0.0, 100.0);
    char text[8];
    std::snprintf(text, sizeof text, "%03d%%", static_cast<int>(percent));
    return text;
}

std::string second_line_text(const job::JobState& snapshot) {
    if (snapshot.cancel_requested)
        return std::string(CANCELLING_TEXT);
    // Without a title the line above the bar names the step already.
    if (snapshot.video_title.empty())
        return snapshot.detail;
    if (snapshot.detail.empty())
        return snapshot.stage;
    return snapshot.stage + " \u00B7 " + snapshot.detail;
}

std::string done_line_text(const job::Done& done, const job::JobState& snapshot) {
    std::string name;
    if (done.final_path && done.final_path->has_filename())
        name = platform::decode_utf8_lossy(platform::path_text(done.final_path->filename()));
    else
        name = snapshot.video_title;
    return "TERMIN\u00C9  " + cut_keeping_extension(name, DONE_NAME_CHARACTERS);
}

std::string error_line_text(const job::Failed& failed) {
    return "ERREUR  " + failed.message;
}

std::string error_copy_text(const job::Failed& failed) {
    return failed.whole_text.empty() ? failed.message : failed.whole_text;
}

namespace {

struct PanelFrame {
    const Painter& painter;
    const ScreenLayout& layout;
    PanelGeometry geometry;
    double t;
    float dt;
};

void draw_running(const PanelFrame& f, const job::JobState& snapshot, const PanelMemory& memory) {
    const PanelGeometry& g = f.geometry;
    float& shown = memory.shown_progress;
    shown = smooth_progress(shown, snapshot.progress, f.dt);
    draw_cells(f.painter, g, [&](int l) {
        return running_cell_colour(l, g.cells, shown, snapshot.indeterminate, f.t);
    });
    draw_text(f.painter, ImVec2(g.bar_left, g.first_line_y), Anchor::LeftCentre,
              first_line_text(snapshot), Face::Body, PANEL_LINE_SIZE, Ink);
    draw_text(f.painter, ImVec2(g.bar_left + g.bar_width, g.first_line_y), Anchor::RightCentre,
              percent_text(shown, snapshot.indeterminate), Face::Body, PANEL_LINE_SIZE, Ink);
    draw_text(f.painter, ImVec2(g.bar_left, g.second_line_y), Anchor::LeftCentre,
              second_line_text(snapshot), Face::Body, PANEL_DETAIL_SIZE, Muted);
}

void draw_notice(const PanelFrame& f, std::string_view text, float opacity) {
    draw_text(f.painter, ImVec2(f.layout.row_mid, f.geometry.notice_y), Anchor::Centre, text,
              Face::Body, PANEL_LINE_SIZE, faded_ink(opacity));
}

// A text action centred on the line at `y`, in letters of `size`.
bool draw_centred_action(const PanelFrame& f, const char* id, std::string_view text, float opacity,
                         bool focused, float y, int size) {
    const ImVec2 extent = measure_text(f.painter.fonts(), text, Face::Body, size);
    const TextAction action{id,
                            ImVec2(f.layout.row_mid - extent.x / 2.0f, y - extent.y / 2.0f),
                            OPEN_ACTION_MARGIN,
                            text,
                            size,
                            faded_ink(opacity),
                            true,
                            focused};
    return draw_text_action(f.painter, action);
}

// A text action centred on the line of the open-folder action.
bool draw_centred_action(const PanelFrame& f, const char* id, std::string_view text, float opacity,
                         bool focused) {
    return draw_centred_action(f, id, text, opacity, focused, f.geometry.open_y,
                               OPEN_ACTION_SIZE);
}

PanelResult draw_failed(const PanelFrame& f, const job::Failed& failed, double copied_at,
                        bool retry_focused, bool error_focused) {
    PanelResult result;
    const float opacity = stepped_fade(f.t, failed.since, NOTICE_FADE);
    // The record keeps the whole message; the screen shows what fits between its margins, and a
    // click on the line copies all of it.
    const auto width = [&](std::string_view text) {
        return measure_text(f.painter.fonts(), text, Face::Body, PANEL_LINE_SIZE).x;
    };
    const bool copied = copied_at >= failed.since && !reached(f.t - copied_at, COPIED_NOTICE);
    const std::string line =
        copied ? std::string(COPIED_TEXT)
               : fit_end(error_line_text(failed), f.layout.screen.width() - 64.0f, width);
    result.error_clicked = draw_centred_action(f, "error", line, opacity, error_focused,
                                               f.geometry.notice_y, PANEL_LINE_SIZE);
    result.error_shown = true;
    result.animating = opacity < 1.0f || copied;
    if (const auto browser = job::cookie_browser_named(failed.cookies_browser)) {
        result.retry_clicked = draw_centred_action(f, "retry", job::cookie_retry_text(*browser),
                                                   opacity, retry_focused);
        result.retry_shown = true;
    }
    return result;
}

PanelResult draw_done(const PanelFrame& f, const job::Done& done, const job::JobState& snapshot,
                      const PanelMemory& memory, bool open_focused) {
    PanelResult result;
    const double d = f.t - done.since;
    if (!reached(d, FLASH_DURATION)) {
        draw_cells(f.painter, f.geometry, [&](int) { return flash_colour(d); });
        result.animating = true;
        return result;
    }
    if (!memory.celebrated) {
        memory.celebrated = true;
        burst_into_confetti(f.geometry, memory.random, memory.particles);
    }
    const float opacity = stepped_fade(f.t, done.since + FLASH_DURATION, NOTICE_FADE);
    result.animating = opacity < 1.0f;
    if (opacity <= 0.0f)
        return result;
    draw_notice(f, done_line_text(done, snapshot), opacity);
    result.open_clicked = draw_centred_action(f, "open", OPEN_TEXT, opacity, open_focused);
    result.open_shown = true;
    return result;
}

}  // namespace

PanelResult draw_job_panel(const Painter& painter, const ScreenLayout& layout, double t, float dt,
                           job::JobStatus& status, const job::JobState& snapshot,
                           const PanelMemory& memory, bool open_focused, bool retry_focused,
                           bool error_focused) {
    const PanelFrame f{painter, layout, panel_geometry(layout), t, dt};
    PanelResult result;
    if (job::is_running(status)) {
        draw_running(f, snapshot, memory);
    } else if (const auto* done = std::get_if<job::Done>(&status)) {
        result = draw_done(f, *done, snapshot, memory, open_focused);
    } else if (const auto* failed = std::get_if<job::Failed>(&status)) {
        result = draw_failed(f, *failed, memory.error_copied_at, retry_focused, error_focused);
    } else if (const auto* cancelled = std::get_if<job::Cancelled>(&status)) {
        if (reached(t - cancelled->since, CANCEL_NOTICE)) {
            status = job::Idle{};
        } else {
            const double fade_start = cancelled->since + CANCEL_NOTICE - 0.4;
            draw_notice(f, CANCEL_TEXT, 1.0f - stepped_fade(t, fade_start, 0.4));
            result.animating = true;
        }
    }
    return result;
}

}  // namespace zv::ui
