#include "ui/job_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "download/job/cookie_browser.h"
#include "download/job/list/failure_report.h"
#include "download/job/list/list_tally.h"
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
// The open-folder action's line keeps this far above the folder line's centre: its box's half and
// the folder line's own half, with a gap.
constexpr float kFolderLineClearance = 26.0f;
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

std::string list_copy_text(const job::ListSummary& summary) {
    if (!summary.whole_text.empty())
        return summary.whole_text;
    std::string text;
    for (const std::string& line : job::list_report_lines(summary))
        text += line + "\n";
    return text;
}

std::vector<std::string> list_failure_lines(const job::ListSummary& summary,
                                            std::size_t room) {
    std::vector<std::string> lines;
    room = std::max<std::size_t>(room, 1);
    const std::size_t count = summary.failures.size();
    const std::size_t named = count <= room ? count : std::max<std::size_t>(room - 1, 1);
    for (std::size_t i = 0; i < named; ++i)
        lines.push_back(job::list_failure_text(summary.failures[i]));
    if (named < count) {
        const std::size_t others = count - named;
        std::string more = "+ " + std::to_string(others) + (others == 1 ? " AUTRE" : " AUTRES");
        if (lines.size() < room)
            lines.push_back(std::move(more));
        else
            lines.back() += " \u00B7 " + more;
    }
    // A list whose failures yt-dlp did not name by video still says why.
    if (lines.empty() && !summary.first_failure.empty())
        lines.push_back(summary.first_failure);
    return lines;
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

// The room "[COPIER]" takes after a line, its gap included.
float copy_mark_room(const PanelFrame& frame) {
    return measure_text(frame.painter.fonts(), COPY_MARK, Face::Body, OPEN_ACTION_SIZE).x +
           4.0f * OPEN_ACTION_MARGIN;
}

// A line a click copies, centred on the line at `y`; with `marked`, "[COPIER]" follows it in the
// actions' letters, the two centred together, and a click on either copies.
bool draw_copy_line(const PanelFrame& frame, const char* id, std::string_view text, float opacity,
                    bool focused, float y, int size, bool marked) {
    if (!marked)
        return draw_centred_action(frame, id, text, opacity, focused, y, size);
    const FontBook& fonts = frame.painter.fonts();
    const ImVec2 extent = measure_text(fonts, text, Face::Body, size);
    const ImVec2 mark = measure_text(fonts, COPY_MARK, Face::Body, OPEN_ACTION_SIZE);
    const float room = copy_mark_room(frame);
    const float left = std::round(frame.layout.row_mid - (extent.x + room) / 2.0f);
    const TextAction line{id,
                          ImVec2(left, y - extent.y / 2.0f),
                          OPEN_ACTION_MARGIN,
                          text,
                          size,
                          faded_ink(opacity),
                          true,
                          focused};
    const std::string mark_id = std::string(id) + "_copy";
    const TextAction copy{mark_id.c_str(),
                          ImVec2(left + extent.x + room - mark.x, y - mark.y / 2.0f),
                          OPEN_ACTION_MARGIN,
                          COPY_MARK,
                          OPEN_ACTION_SIZE,
                          faded_ink(opacity),
                          true,
                          false};
    const bool clicked = draw_text_action(frame.painter, line);
    return draw_text_action(frame.painter, copy) || clicked;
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
    // "[COPIER]" ends the last line. Where it has no room there, a single line leaves it the
    // next line, and a second line is fitted again with its room kept.
    const float full = frame.layout.screen.width() - kErrorLineMargins;
    TwoLines lines = copied ? TwoLines{std::string(COPIED_TEXT), {}}
                            : fit_two_lines(error_line_text(failed), full, width);
    bool mark_below = false;
    if (!copied) {
        const std::string& last = lines.second.empty() ? lines.first : lines.second;
        if (width(last) + copy_mark_room(frame) > full) {
            if (lines.second.empty())
                mark_below = true;
            else
                lines = fit_two_lines(error_line_text(failed), full - copy_mark_room(frame), width);
        }
    }
    const bool one_line = lines.second.empty();
    result.error_clicked =
        draw_copy_line(frame, "error", lines.first, opacity, error_focused, frame.geometry.notice_y,
                       PANEL_LINE_SIZE, one_line && !copied && !mark_below);
    PanelFrame below = frame;
    if (mark_below) {
        result.error_clicked |=
            draw_centred_action(frame, "error_copy", COPY_MARK, opacity, false,
                                frame.geometry.notice_y + LIST_FAILURE_STEP, OPEN_ACTION_SIZE);
    }
    if (!one_line || mark_below) {
        if (!one_line)
            result.error_clicked |=
                draw_copy_line(frame, "error_end", lines.second, opacity, error_focused,
                               frame.geometry.notice_y + LIST_FAILURE_STEP, PANEL_LINE_SIZE, true);
        below.geometry.open_y += LIST_FAILURE_STEP;
        result.error_wrapped = true;
        result.actions_lower = LIST_FAILURE_STEP;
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

// Two text actions side by side, centred together on the line of the open-folder action.
std::pair<bool, bool> draw_action_pair(const PanelFrame& frame, std::string_view left,
                                       std::string_view right, float opacity, bool left_focused,
                                       bool right_focused, std::pair<Rect, Rect>& boxes) {
    const FontBook& fonts = frame.painter.fonts();
    const ImVec2 left_size = measure_text(fonts, left, Face::Body, OPEN_ACTION_SIZE);
    const ImVec2 right_size = measure_text(fonts, right, Face::Body, OPEN_ACTION_SIZE);
    const float gap = 4.0f * OPEN_ACTION_MARGIN;
    const float start =
        std::round(frame.layout.row_mid - (left_size.x + gap + right_size.x) / 2.0f);
    const float top = frame.geometry.open_y - left_size.y / 2.0f;
    const TextAction first{"open", ImVec2(start, top), OPEN_ACTION_MARGIN,
                           left,   OPEN_ACTION_SIZE,   faded_ink(opacity),
                           true,   left_focused};
    const TextAction second{"retry",
                            ImVec2(start + left_size.x + gap, top),
                            OPEN_ACTION_MARGIN,
                            right,
                            OPEN_ACTION_SIZE,
                            faded_ink(opacity),
                            true,
                            right_focused};
    const bool first_clicked = draw_text_action(frame.painter, first);
    boxes = {text_action_box(fonts, first), text_action_box(fonts, second)};
    return {first_clicked, draw_text_action(frame.painter, second)};
}

// A finished list's failures under its count, each line a part of one copy action; the last
// ends with the mark. Returns whether one was clicked; `lines` is how many were drawn.
bool draw_list_failures(const PanelFrame& frame, const job::ListSummary& list, float opacity,
                        bool copied, bool focused, std::size_t& lines) {
    const auto width = [&](std::string_view text) {
        return measure_text(frame.painter.fonts(), text, Face::Body, PANEL_DETAIL_SIZE).x;
    };
    const float room = frame.layout.screen.width() - kErrorLineMargins;
    // As many lines as leave the actions below them clear of the folder line.
    const float below = frame.layout.bottom_y - kFolderLineClearance - frame.geometry.open_y;
    const auto fitting = static_cast<std::size_t>(std::max(0.0f, below / LIST_FAILURE_STEP));
    // "COPIÉ" stands on the first line for a moment; the lines keep their room meanwhile.
    const std::vector<std::string> texts =
        list_failure_lines(list, std::min(fitting, LIST_FAILURE_LINES));
    const std::size_t drawn = copied ? std::min<std::size_t>(texts.size(), 1) : texts.size();
    bool clicked = false;
    lines = texts.size();
    for (std::size_t i = 0; i < drawn; ++i) {
        const bool last = i + 1 == texts.size();
        const bool marked = last && !copied;
        const std::string text =
            copied ? std::string(COPIED_TEXT)
                   : fit_end(texts[i], room - (marked ? copy_mark_room(frame) : 0.0f), width);
        static constexpr const char* kIds[] = {"error", "error_2", "error_3", "error_4"};
        clicked |=
            draw_copy_line(frame, kIds[std::min<std::size_t>(i, 3)], text, opacity, focused,
                           frame.geometry.notice_y + LIST_FAILURE_STEP * static_cast<float>(i + 1),
                           PANEL_DETAIL_SIZE, marked);
    }
    return clicked;
}

PanelResult draw_done(const PanelFrame& frame, const job::Done& done, const job::JobState& snapshot,
                      bool open_focused, bool retry_focused, bool error_focused, double copied_at,
                      bool open_unshown) {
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
    if (done.list && done.list->failed > 0) {
        // The failures under the count, a click copying them whole; the actions move down by
        // their lines, and the failed videos can be fetched again.
        const bool copied =
            copied_at >= frame.since && !reached(frame.now - copied_at, COPIED_NOTICE);
        std::size_t lines = 0;
        result.error_clicked =
            draw_list_failures(frame, *done.list, opacity, copied, error_focused, lines);
        result.error_shown = lines > 0;
        if (copied) {
            result.animating = true;
            result.next_step = std::min(result.next_step, copied_at + COPIED_NOTICE);
        }
        result.actions_lower = LIST_FAILURE_STEP * static_cast<float>(lines);
        action.geometry.open_y += result.actions_lower;
        if (!done.list->failures.empty()) {
            std::pair<Rect, Rect> boxes;
            const auto [open, retry] = draw_action_pair(
                action, open_unshown ? NO_FILE_MANAGER_TEXT : OPEN_TEXT, RETRY_FAILED_TEXT, opacity,
                open_focused, retry_focused, boxes);
            result.open_box = boxes.first;
            result.retry_box = boxes.second;
            result.open_clicked = open;
            result.retry_clicked = retry;
            result.retry_shown = true;
            result.open_shown = true;
            return result;
        }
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
        result = draw_done(frame, *done, snapshot, open_focused, retry_focused, error_focused,
                           error_copied_at, open_unshown);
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
