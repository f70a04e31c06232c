#include "ui/job_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "download/job/cookie_browser.h"
#include "download/job/list_tally.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"
#include "ui/animation_steps.h"
#include "ui/block_bar.h"
#include "ui/fade.h"
#include "ui/palette.h"
#include "ui/panel_geometry.h"
#include "ui/text_action.h"
#include "ui/text_fit.h"

namespace zv::ui {
namespace {

// A list's place (" · 3 / 12") shows whole, but never takes so much of the line that the list's
// name has no room left: at most this many characters, so the name keeps at least 14.
constexpr std::size_t kPlaceCharactersAtMost = 40;
// The error lines keep the screen's 32-pixel margin on either side, the margin the
// folder line and the footer keep too.
constexpr float kErrorLineMargins = 64.0f;
// "ANNULÉ" fades out over its last 0.4 s, in the four steps every fade has, and is gone when the
// notice ends.
constexpr double kCancelFadeOut = 0.4;

}  // namespace

namespace {

// " · 3 / 12": where a list stands.
std::string list_place(const job::JobState& snapshot) {
    std::string place = " \u00B7 " + std::to_string(snapshot.list_index);
    if (snapshot.list_count > 0)
        place += " / " + std::to_string(snapshot.list_count);
    return place;
}

// What a list's line below the bar says besides the video's title.
struct SecondLineParts {
    std::string before;  // the step, and " · " when a title follows
    std::string after;   // " · " and the detail, when there is one
};

SecondLineParts list_second_line(const job::JobState& snapshot) {
    SecondLineParts parts{snapshot.stage, {}};
    if (!snapshot.video_title.empty())
        parts.before += " \u00B7 ";
    if (!snapshot.detail.empty())
        parts.after = " \u00B7 " + snapshot.detail;
    return parts;
}

}  // namespace

std::string first_line_text(const job::JobState& snapshot) {
    if (snapshot.list_index > 0) {
        // The place in the list always shows whole; the name gives way.
        const std::string place = list_place(snapshot);
        const auto characters = std::count_if(place.begin(), place.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        const std::size_t room =
            TITLE_CHARACTERS - std::min<std::size_t>(characters, kPlaceCharactersAtMost);
        return cut_text(snapshot.list_name, room) + place;
    }
    if (snapshot.video_title.empty())
        return snapshot.stage;
    return cut_text(snapshot.video_title, TITLE_CHARACTERS);
}

std::string first_line_fitted(const job::JobState& snapshot, float width,
                              const MeasureWidth& measure) {
    const std::string line = first_line_text(snapshot);
    if (measure(line) <= width)
        return line;
    if (snapshot.list_index == 0)
        return fit_end(line, width, measure);
    const std::string place = list_place(snapshot);
    const std::string name = cut_text(snapshot.list_name, TITLE_CHARACTERS);
    return fit_end(name, width - measure(place), measure) + place;
}

std::string second_line_fitted(const job::JobState& snapshot, float width,
                               const MeasureWidth& measure) {
    std::string line = second_line_text(snapshot);
    if (measure(line) <= width)
        return line;
    if (snapshot.list_index > 0 && !snapshot.cancel_requested && !snapshot.video_title.empty()) {
        // The figures are what moves; the title is the part that can be cut.
        const SecondLineParts parts = list_second_line(snapshot);
        const float room = width - measure(parts.before) - measure(parts.after);
        line = parts.before + fit_end(snapshot.video_title, room, measure) + parts.after;
    }
    return fit_end(line, width, measure);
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
    // Without a title, a single video's line above the bar names the step already.
    if (snapshot.list_index == 0 && snapshot.video_title.empty())
        return snapshot.detail;
    // In a list the title of the video being fetched comes here, the list's own above the bar.
    if (snapshot.list_index > 0) {
        const SecondLineParts parts = list_second_line(snapshot);
        return parts.before + snapshot.video_title + parts.after;
    }
    if (snapshot.detail.empty())
        return snapshot.stage;
    return snapshot.stage + " \u00B7 " + snapshot.detail;
}

std::string done_line_text(const job::Done& done, const job::JobState& snapshot) {
    if (done.list)
        return "TERMIN\u00C9  " + job::list_tally_text(*done.list);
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
    double now;
    double since;  // when the status began
};

void draw_running(const PanelFrame& frame, const job::JobState& snapshot, ShownBar bar) {
    const PanelGeometry& geometry = frame.geometry;
    const float shown = bar.progress;
    const BarMode mode = bar_mode(snapshot.indeterminate, bar.measured);
    draw_cells(frame.painter, geometry, [&](int cell) {
        return running_cell_colour(cell, geometry.cells, shown, mode, frame.now);
    });
    const auto measure_in = [&frame](int size) {
        return [&frame, size](std::string_view text) {
            return measure_text(frame.painter.fonts(), text, Face::Body, size).x;
        };
    };
    const MeasureWidth line_width = measure_in(PANEL_LINE_SIZE);
    const std::string percent = percent_text(shown, snapshot.indeterminate);
    // The title ends a space's width before the percentage, whatever its script.
    const float title_room = geometry.bar_width - line_width(percent) - line_width("  ");
    draw_text(frame.painter, ImVec2(geometry.bar_left, geometry.first_line_y), Anchor::LeftCentre,
              first_line_fitted(snapshot, title_room, line_width), Face::Body, PANEL_LINE_SIZE,
              Ink);
    draw_text(frame.painter, ImVec2(geometry.bar_left + geometry.bar_width, geometry.first_line_y),
              Anchor::RightCentre, percent, Face::Body, PANEL_LINE_SIZE, Ink);
    draw_text(frame.painter, ImVec2(geometry.bar_left, geometry.second_line_y), Anchor::LeftCentre,
              second_line_fitted(snapshot, geometry.bar_width, measure_in(PANEL_DETAIL_SIZE)),
              Face::Body, PANEL_DETAIL_SIZE, Muted);
}

void draw_notice(const PanelFrame& frame, std::string_view text, float opacity) {
    draw_text(frame.painter, ImVec2(frame.layout.row_mid, frame.geometry.notice_y), Anchor::Centre,
              text, Face::Body, PANEL_LINE_SIZE, faded_ink(opacity));
}

// A text action centred on the line at `y`, in letters of `size`.
bool draw_centred_action(const PanelFrame& frame, const char* id, std::string_view text,
                         float opacity, bool focused, float y, int size) {
    const ImVec2 extent = measure_text(frame.painter.fonts(), text, Face::Body, size);
    const TextAction action{id,
                            ImVec2(frame.layout.row_mid - extent.x / 2.0f, y - extent.y / 2.0f),
                            OPEN_ACTION_MARGIN,
                            text,
                            size,
                            faded_ink(opacity),
                            true,
                            focused};
    return draw_text_action(frame.painter, action);
}

// A text action centred on the line of the open-folder action.
bool draw_centred_action(const PanelFrame& frame, const char* id, std::string_view text,
                         float opacity, bool focused) {
    return draw_centred_action(frame, id, text, opacity, focused, frame.geometry.open_y,
                               OPEN_ACTION_SIZE);
}

PanelResult draw_failed(const PanelFrame& frame, const job::Failed& failed, double copied_at,
                        bool retry_focused, bool error_focused) {
    PanelResult result;
    const float opacity = stepped_fade(frame.now, frame.since, NOTICE_FADE);
    // The record keeps the whole message; the screen shows what fits between its margins, and a
    // click on the line copies all of it.
    const auto width = [&](std::string_view text) {
        return measure_text(frame.painter.fonts(), text, Face::Body, PANEL_LINE_SIZE).x;
    };
    const bool copied = copied_at >= frame.since && !reached(frame.now - copied_at, COPIED_NOTICE);
    // A message too wide for the line goes on to a second one, so that the instruction that
    // ends it shows whole; the action below moves down by that line.
    const TwoLines lines =
        copied ? TwoLines{std::string(COPIED_TEXT), {}}
               : fit_two_lines(error_line_text(failed),
                               frame.layout.screen.width() - kErrorLineMargins, width);
    result.error_clicked = draw_centred_action(frame, "error", lines.first, opacity,
                                               error_focused, frame.geometry.notice_y,
                                               PANEL_LINE_SIZE);
    PanelFrame below = frame;
    if (!lines.second.empty()) {
        result.error_clicked |= draw_centred_action(
            frame, "error_end", lines.second, opacity, error_focused,
            frame.geometry.notice_y + LIST_FAILURE_STEP, PANEL_LINE_SIZE);
        below.geometry.open_y += LIST_FAILURE_STEP;
        result.error_wrapped = true;
    }
    result.error_shown = true;
    result.animating = opacity < 1.0f || copied;
    if (opacity < 1.0f)
        result.next_step = next_tick(frame.now, frame.since, NOTICE_FADE / 4.0);
    if (copied)
        result.next_step = std::min(result.next_step, copied_at + COPIED_NOTICE);
    if (const auto browser = job::cookie_browser_named(failed.cookies_browser)) {
        result.retry_clicked = draw_centred_action(below, "retry", job::cookie_retry_text(*browser),
                                                   opacity, retry_focused);
        result.retry_shown = true;
    }
    return result;
}

PanelResult draw_done(const PanelFrame& frame, const job::Done& done, const job::JobState& snapshot,
                      bool open_focused, bool open_unshown) {
    PanelResult result;
    const double elapsed = frame.now - frame.since;
    if (!reached(elapsed, FLASH_DURATION)) {
        draw_cells(frame.painter, frame.geometry, [&](int) { return flash_colour(elapsed); });
        result.animating = true;
        // The last phase ends in the burst.
        result.next_step = next_tick(frame.now, frame.since, FLASH_PHASE);
        return result;
    }
    const float opacity = stepped_fade(frame.now, frame.since + FLASH_DURATION, NOTICE_FADE);
    result.animating = opacity < 1.0f;
    if (result.animating)
        result.next_step = next_tick(frame.now, frame.since + FLASH_DURATION, NOTICE_FADE / 4.0);
    if (opacity <= 0.0f)
        return result;
    draw_notice(frame, done_line_text(done, snapshot), opacity);
    PanelFrame action = frame;
    if (done.list && !done.list->first_failure.empty()) {
        // The first failure of the list under its count; the action moves down by a line.
        draw_text(frame.painter,
                  ImVec2(frame.layout.row_mid, frame.geometry.notice_y + LIST_FAILURE_STEP),
                  Anchor::Centre, done.list->first_failure, Face::Body, PANEL_DETAIL_SIZE,
                  faded_ink(opacity));
        action.geometry.open_y += LIST_FAILURE_STEP;
    }
    result.open_clicked = draw_centred_action(
        action, "open", open_unshown ? NO_FILE_MANAGER_TEXT : OPEN_TEXT, opacity, open_focused);
    result.open_shown = true;
    return result;
}

}  // namespace

void advance_panel(const ScreenLayout& layout, double now, float dt, const job::JobStatus& status,
                   double since, const job::JobState& snapshot, const PanelMemory& memory) {
    if (job::is_running(status)) {
        memory.shown_progress = smooth_progress(memory.shown_progress, snapshot.progress, dt);
        // A fresh record is not indeterminate either, before its first step: only a share
        // counts.
        memory.measured |= snapshot.progress > 0.0f;
    } else if (std::holds_alternative<job::Done>(status) && reached(now - since, FLASH_DURATION) &&
               !memory.celebrated) {
        memory.celebrated = true;
        burst_into_confetti(panel_geometry(layout), memory.random, memory.particles);
    }
}

PanelResult draw_job_panel(const Painter& painter, const ScreenLayout& layout, double now,
                           const job::JobStatus& status, double since,
                           const job::JobState& snapshot, ShownBar bar, bool open_focused,
                           bool retry_focused, bool error_focused, double error_copied_at,
                           bool open_unshown) {
    const PanelFrame frame{painter, layout, panel_geometry(layout), now, since};
    PanelResult result;
    if (job::is_running(status)) {
        draw_running(frame, snapshot, bar);
        result.next_step = next_running_step(frame.geometry.cells, bar.progress, snapshot.progress,
                                             bar_mode(snapshot.indeterminate, bar.measured), now);
    } else if (const auto* done = std::get_if<job::Done>(&status)) {
        result = draw_done(frame, *done, snapshot, open_focused, open_unshown);
    } else if (const auto* failed = std::get_if<job::Failed>(&status)) {
        result = draw_failed(frame, *failed, error_copied_at, retry_focused, error_focused);
    } else if (std::holds_alternative<job::Cancelled>(status) && !cancel_notice_over(now, since)) {
        const double fade_start = since + CANCEL_NOTICE - kCancelFadeOut;
        draw_notice(frame, CANCEL_TEXT, 1.0f - stepped_fade(now, fade_start, kCancelFadeOut));
        result.animating = true;
        // Its last step, at the end of the notice, empties the panel.
        result.next_step = next_tick(now, fade_start, kCancelFadeOut / 4.0);
    }
    return result;
}

bool cancel_notice_over(double now, double since) {
    return reached(now - since, CANCEL_NOTICE);
}

}  // namespace zv::ui
