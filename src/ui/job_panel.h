#pragma once
// The job panel under the input row, drawn every frame from the interface's JobStatus and the
// frame's snapshot of the job record only: the bar with the title or step above it and the
// numbers below it while a job runs; the flash, the burst into confetti and the finished line
// with its open-folder action; the error line; the short cancellation notice.
#include <string>
#include <vector>

#include "download/job/job_status.h"
#include "download/shared/shared_job.h"
#include "ui/block_bar.h"
#include "ui/confetti.h"
#include "ui/next_frame.h"
#include "ui/painter.h"
#include "ui/screen_layout.h"
#include "ui/text_fit.h"

namespace zv::ui {

inline constexpr int PANEL_LINE_SIZE = 14;
inline constexpr int PANEL_DETAIL_SIZE = 13;
inline constexpr int OPEN_ACTION_SIZE = 13;
inline constexpr float OPEN_ACTION_MARGIN = 5.0f;
inline constexpr std::size_t TITLE_CHARACTERS = 54;
inline constexpr std::size_t DONE_NAME_CHARACTERS = 56;
inline constexpr double NOTICE_FADE = 0.2;
inline constexpr double CANCEL_NOTICE = 1.6;  // then the panel is empty again
inline constexpr float LIST_FAILURE_STEP = 20.0f;  // a line below a notice: a failure, an error's end

// The application's fields that the panel keeps from frame to frame; only advance_panel changes
// them.
struct PanelMemory {
    float& shown_progress;
    bool& measured;  // the running job has shown a measured share
    bool& celebrated;
    std::vector<Particle>& particles;
    ConfettiRandom& random;
};

// The running bar as the panel keeps it: its smoothed fraction, and whether the job has shown a
// measured share, which a step that cannot be measured then keeps filled.
struct ShownBar {
    float progress = 0.0f;
    bool measured = false;
};

struct PanelResult {
    bool animating = false;      // a flash, a fade or the cancellation notice is on screen
    double next_step = NEVER;    // the moment the panel next changes by itself (see NextFrame)
    bool open_clicked = false;   // "[OUVRIR LE DOSSIER]" was clicked in this frame
    bool open_shown = false;     // "[OUVRIR LE DOSSIER]" is on screen and usable
    bool retry_clicked = false;  // the retry with the browser's cookies was clicked
    bool retry_shown = false;    // that retry is on screen and usable
    bool error_clicked = false;  // the error line was clicked: its whole text is to be copied
    bool error_shown = false;    // the error line is on screen and usable
    bool error_wrapped = false;  // it takes a second line, and the retry is one line lower
    // How far below its place the action line stands: the lines of an error or of a list's
    // failures above it push it down.
    float actions_lower = 0.0f;
    // When the open-folder action shares its line with the retry of a list's failures: their
    // boxes. Empty: the open-folder action stands alone, centred.
    Rect open_box{};
    Rect retry_box{};
};

// The line above the bar: the video's title cut to 54 characters, or the step before it is known;
// in a list, its name and place: "MA PLAYLIST · 3 / 12".
std::string first_line_text(const job::JobState& snapshot);
// "···" while the progress cannot be measured, else the shown percentage with three digits:
// "007%", "042%", "100%".
std::string percent_text(float shown_progress, bool indeterminate);
// The line below the bar: "{step} · {detail}", or the step alone without a detail; in a list
// "{step} · {video's title} · {detail}"; the detail alone (or nothing) while the line above
// shows the step of a single video for want of its title; once a cancel was asked for,
// "ANNULATION…" until the job's processes have ended.
std::string second_line_text(const job::JobState& snapshot);
// The two lines as drawn, `width` wide at most as `measure` finds them in their own size: the
// characters of a script drawn wide (CJK, emoji) take more room than 54 letters. Above the bar,
// a list's place stays whole and its name gives way; below it, in a list, the video's title
// gives way to the step and the figures.
std::string first_line_fitted(const job::JobState& snapshot, float width,
                              const MeasureWidth& measure);
std::string second_line_fitted(const job::JobState& snapshot, float width,
                               const MeasureWidth& measure);
// "TERMINÉ  " and the finished file's name, or the video's title without one, cut to 56
// characters; a cut file name keeps its extension. For a list, its count: "TERMINÉ  11 / 12
// TÉLÉCHARGÉS · 1 ÉCHEC", with the first failure's message on a line of its own below.
std::string done_line_text(const job::Done& done, const job::JobState& snapshot);
// "ERREUR  " and the whole message (the panel shows it on up to two lines between its margins).
std::string error_line_text(const job::Failed& failed);
inline constexpr std::string_view CANCEL_TEXT = "ANNUL\u00C9";
inline constexpr std::string_view CANCELLING_TEXT = "ANNULATION\u2026";
inline constexpr std::string_view OPEN_TEXT = "[OUVRIR LE DOSSIER]";
// Shown in the open action's place once nothing on the system could open the folder; it stays
// until the action is used again or the panel shows another outcome.
inline constexpr std::string_view NO_FILE_MANAGER_TEXT =
    "AUCUN GESTIONNAIRE DE FICHIERS POUR OUVRIR LE DOSSIER";
// Ends the line a click copies, so that it shows it can be clicked before the pointer is there.
inline constexpr std::string_view COPY_MARK = "[COPIER]";
// Under a finished list that had failures, beside the open-folder action: fetches those alone.
inline constexpr std::string_view RETRY_FAILED_TEXT = "[RÉESSAYER LES ÉCHECS]";
// A finished list names at most this many failures on their own lines, fewer where the window
// is too short for them; with more, the last line says how many others there are ("+ 2 AUTRES").
inline constexpr std::size_t LIST_FAILURE_LINES = 3;
// The lines under a finished list's count, at most `lines` (at least one): each failure ("2 · Ma
// Playlist (2) · VIDÉO OU PAGE INTROUVABLE"), or as many as leave room for "+ N AUTRES" (on the
// one line's end when there is only one).
std::vector<std::string> list_failure_lines(const job::ListSummary& summary,
                                            std::size_t lines = LIST_FAILURE_LINES);
// Shown in the error line's place for a moment once the whole error is on the clipboard.
inline constexpr std::string_view COPIED_TEXT = "COPI\u00C9";
inline constexpr double COPIED_NOTICE = 1.2;

// What copying the error line gives: the whole report of the failure when there is one, else the
// message.
std::string error_copy_text(const job::Failed& failed);
// What copying a finished list's failure lines gives: the report of its failures.
std::string list_copy_text(const job::ListSummary& summary);

// Interface thread, in the frame's update, after the outcome was taken and the snapshot made and
// before the panel is drawn, at frame time `now`; `dt` is the frame step, already capped. Moves
// the panel's state on: while a job runs the bar's shown fraction follows its progress; once a
// finished job's flash is over, the bar bursts into confetti, once. A progress above zero marks
// the job as measured.
void advance_panel(const ScreenLayout& layout, double now, float dt, const job::JobStatus& status,
                   double since, const job::JobState& snapshot, const PanelMemory& memory);

// Interface thread, inside the screen's content area, with the main painter, after
// advance_panel. `since` is the frame time at which `status` began, which its flash and fades
// count from; `bar` is the bar as advance_panel left it. Changes nothing but the drawing.
// `open_focused`: the open-folder action has the keyboard focus; `retry_focused`: the retry under
// an error line has it. A failure that names a browser shows, under its line, "[RÉESSAYER AVEC
// LES COOKIES DE ...]" where the open-folder action of a finished job stands. The error line
// itself can be clicked (`error_focused`: it has the keyboard focus), ends with "[COPIER]", and
// shows "COPIÉ" for a moment after `error_copied_at` (the frame time of the last copy; one
// before `since`: none). A finished list's failure lines are such a line too, and
// "[RÉESSAYER LES ÉCHECS]" stands beside its open-folder action (reported as the retry).
// `open_unshown`: nothing could open the finished job's folder, and NO_FILE_MANAGER_TEXT stands
// where its action stood, still usable to try again.
PanelResult draw_job_panel(const Painter& painter, const ScreenLayout& layout, double now,
                           const job::JobStatus& status, double since,
                           const job::JobState& snapshot, ShownBar bar, bool open_focused,
                           bool retry_focused = false, bool error_focused = false,
                           double error_copied_at = -1.0, bool open_unshown = false);

// Whether the cancellation notice that began at `since` is over at `now`: then the interface's
// update leaves Cancelled for Idle, and the panel is empty again.
bool cancel_notice_over(double now, double since);

}  // namespace zv::ui
