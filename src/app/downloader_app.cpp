#include "app/downloader_app.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "app/fonts.h"
#include "download/job/cookie_browser.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"
#include "settings/settings.h"
#include "ui/block_bar.h"
#include "ui/folder_line.h"
#include "ui/font_book.h"
#include "ui/format_button.h"
#include "ui/format_menu.h"
#include "ui/header.h"
#include "ui/job_panel.h"
#include "ui/link_field.h"
#include "ui/next_frame.h"
#include "ui/panel_geometry.h"
#include "ui/screen_area.h"
#include "ui/screen_layout.h"
#include "ui/title_measure.h"

namespace zv::app {

DownloaderApp::DownloaderApp(std::filesystem::path folder, job::OutputFormat format)
    : folder(std::move(folder)), format(format) {}

void DownloaderApp::start_job(double now, unsigned first_video, std::vector<unsigned> only) {
    format_menu_open = false;
    if (job::start_job(url, folder, format, job, status, job_options, first_video,
                       std::move(only)) == job::StartResult::EmptyLink) {
        error_flash_at = now;
        return;
    }
    shown_progress = 0.0f;
    bar_measured = false;
    celebrated = false;
    particles.clear();
}

// Before anything is drawn: an outcome the worker published becomes the status from this frame on
// (a failure shakes the row), and the cancellation notice gives way to the empty panel once it is
// over.
void DownloaderApp::update_status(double now) {
    job_ended = job::take_outcome(*job, status);
    if (job_ended) {
        status_since = now;
        if (std::holds_alternative<job::Failed>(status))
            error_flash_at = now;
    } else if (std::holds_alternative<job::Cancelled>(status) &&
               ui::cancel_notice_over(now, status_since)) {
        status = job::Idle{};
    }
}

// The same link, format and folder again, with the browser's cookies; the choice serves the
// later jobs too. A list goes on from its first video that did not finish.
void DownloaderApp::retry_with_cookies(std::string_view browser, unsigned first_video,
                                       double now) {
    if (const std::optional<job::CookieBrowser> chosen = job::cookie_browser_named(browser)) {
        job::remember_cookie_browser(*chosen);
        start_job(now, first_video);
    }
}

void DownloaderApp::pick_folder() {
    // The dialog blocks this thread; no frame is drawn until it closes.
    if (std::optional<std::filesystem::path> chosen =
            platform::pick_folder(folder, ui::FOLDER_PICKER_TITLE)) {
        folder = std::move(*chosen);
        folder_note.clear();
        settings::save_settings(folder, format);
    }
}

// The whole error, not only what the screen had room for, for a search or a report.
void DownloaderApp::copy_error(const job::Failed& failed, double now) {
    copy_text(ui::error_copy_text(failed), now);
}

void DownloaderApp::copy_text(const std::string& text, double now) {
    ImGui::SetClipboardText(text.c_str());
    error_copied_at = now;
}

// The same link, format and folder again, for the failed videos of the list alone.
void DownloaderApp::retry_failures(const job::ListSummary& list, double now) {
    std::vector<unsigned> numbers;
    for (const job::ListFailure& failure : list.failures)
        numbers.push_back(failure.number);
    if (!numbers.empty())
        start_job(now, 1, std::move(numbers));
}

void DownloaderApp::toggle_menu(double now, bool by_keyboard) {
    format_menu_open = !format_menu_open;
    format_menu_toggled_at = now;
    menu_item.reset();
    if (format_menu_open && by_keyboard)
        menu_item = job::menu_row(format);
}

ui::FieldFocus DownloaderApp::move_focus(const ui::FocusKeys& keys,
                                         const ui::FocusTargets& targets) {
    if (!keys.tab)
        return ui::FieldFocus::Keep;
    const ui::Focus before = focus;
    focus = ui::next_focus(focus, targets, keys.backwards);
    format_menu_open = false;
    if (focus == ui::Focus::Link && before != ui::Focus::Link)
        return ui::FieldFocus::Take;
    if (before == ui::Focus::Link && focus != ui::Focus::Link)
        return ui::FieldFocus::Drop;
    return ui::FieldFocus::Keep;
}

// A click into the field gives it the focus; a click elsewhere, Enter or Escape take it away.
void DownloaderApp::follow_the_field(bool field_focused) {
    if (field_focused)
        focus = ui::Focus::Link;
    else if (focus == ui::Focus::Link && field_had_focus)
        focus = ui::Focus::None;
    field_had_focus = field_focused;
}

void DownloaderApp::move_in_menu() {
    const auto pressed = [](ImGuiKey key) {
        return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true);
    };
    const int step = (pressed(ImGuiKey_DownArrow) ? 1 : 0) - (pressed(ImGuiKey_UpArrow) ? 1 : 0);
    if (step == 0)
        return;
    const int last = static_cast<int>(job::kMenuRows.size()) - 1;
    menu_item = std::clamp(menu_item ? *menu_item + step : job::menu_row(format), 0, last);
}

// The texts whose characters nobody chose: the link, the title, the file and folder names, and
// the error's words (yt-dlp's own when nothing else fits).
void DownloaderApp::note_texts(const ui::FontBook& fonts, const job::JobState& snapshot) {
    const ImFont* body = fonts.font(ui::Face::Body, 16);
    if (body == nullptr)
        return;
    glyphs.note(*body, url);
    glyphs.note(*body, snapshot.video_title);
    glyphs.note(*body, snapshot.list_name);
    glyphs.note(*body, platform::path_text(folder));
    if (const auto* done = std::get_if<job::Done>(&status); done && done->final_path)
        glyphs.note(*body, platform::path_text(done->final_path->filename()));
    if (const auto* failed = std::get_if<job::Failed>(&status))
        glyphs.note(*body, failed->message);
}

bool DownloaderApp::refresh_fonts(ImGuiIO& io) {
    if (!glyphs.take_change())
        return false;
    added_glyphs_ = split_added_glyphs(glyphs.ranges());
    io.Fonts->Clear();
    // The fallback fonts' files are read only once a text needs a character of theirs.
    install_fonts(io, glyphs.fonts_for(added_glyphs_.fallback), added_glyphs_.body.data());
    return true;
}

// What the areas of one frame share: its moment and layout, the keyboard as read at its start,
// and what each area tells the ones after it.
struct DownloaderApp::Frame {
    double now;
    float dt;
    const ui::ScreenLayout& layout;
    const ui::ScreenArea& area;
    // Whether a job runs is decided once for the whole frame: a job started by a click in this
    // frame counts from the next frame on.
    bool running;
    ui::ButtonMode mode;
    ui::FocusKeys keys{};
    ui::FocusTargets targets{};
    ui::FieldFocus field_focus = ui::FieldFocus::Keep;
    ui::FieldCursor field_cursor = ui::FieldCursor::Keep;
    bool paste_without_link = false;  // a paste before the row was drawn held no link
    bool menu_had_keys = false;  // the menu was open when the keys were read: they are its
    bool menu_toggled = false;   // the format button opened or closed the menu in this frame
    bool moving = false;         // something on screen moves: the next frame is wanted
    ui::NextFrame next{now};     // when the screen next changes by itself
    std::vector<platform::AccessRequest> asked{};  // a screen reader's requests for this frame
};

// The keyboard: Tab moves the focus through what can be used now, in screen order; Space or
// Enter on the focused control counts as its click. While the menu is open the keys belong to it.
void DownloaderApp::read_keys(Frame& current) {
    current.asked = std::move(requests);
    requests.clear();
    current.keys = ui::read_focus_keys();
    current.targets =
        ui::FocusTargets{current.layout.revealed, current.layout.revealed && !current.running,
                         current.layout.revealed && current.mode != ui::ButtonMode::Cancelling,
                         open_shown, !current.running};
    current.targets.retry = retry_shown;
    current.targets.error = error_shown;
    current.field_focus = move_focus(current.keys, current.targets);
    // The field holds the keyboard from the start and again after a job, until a Tab moves it.
    if (current.keys.tab)
        ready_field.let_go();
    const ui::FieldRequest ready =
        ready_field.before_row(current.layout.revealed, current.running, field_had_focus, url);
    if (ready.take) {
        current.field_focus = ui::FieldFocus::Take;
        focus = ui::Focus::Link;
        // The toolkit hands the keyboard over within a few frames of the request; those come at
        // once, and a field that still has not taken it waits for the next input.
        if (++field_take_frames <= FIELD_TAKE_FRAMES)
            current.next.at_once();
    } else {
        field_take_frames = 0;
    }
    current.field_cursor = ready.cursor;
    current.paste_without_link = ready.paste_without_link;
    current.menu_had_keys = format_menu_open;
    // A screen reader's text replaces the link as a paste would. The field gives up the keyboard
    // for it: while it holds it, the toolkit keeps its own copy of the text.
    for (const platform::AccessRequest& request : current.asked) {
        if (request.kind != platform::AccessRequest::Kind::SetText || request.id != "link" ||
            !current.layout.revealed || current.running)
            continue;
        url = request.text;
        if (field_had_focus)
            current.field_focus = ui::FieldFocus::Drop;
    }
}

bool DownloaderApp::asked(const Frame& current, std::string_view id) {
    return std::any_of(current.asked.begin(), current.asked.end(),
                       [id](const platform::AccessRequest& request) {
                           return request.kind == platform::AccessRequest::Kind::Press &&
                                  request.id == id;
                       });
}

void DownloaderApp::note(ScreenItem item) {
    if (report_items)
        shown.items.push_back(std::move(item));
}

void DownloaderApp::note_control(ScreenItem item) {
    item.access.actionable = true;
    note(std::move(item));
}

bool DownloaderApp::activated(const Frame& current, ui::Focus control) const {
    return current.keys.activate && !current.menu_had_keys && focus == control &&
           current.targets.has(control);
}

// The link field, the format button and the download button, inside the row's reveal.
void DownloaderApp::draw_input_row(Frame& current) {
    const ui::Painter row = current.area.main().clipped(ui::reveal_clip(current.layout));
    // The notice of a paste without a link lasts a moment, or until the link changes.
    if (current.paste_without_link)
        no_link_at = current.now;
    const bool no_link_notice = current.now - no_link_at < ui::NO_LINK_NOTICE;
    const std::string before = url;
    const ui::LinkFieldResult field =
        ui::draw_link_field(row, current.layout, url, current.running, current.field_focus,
                            current.field_cursor, no_link_notice);
    if (field.paste_without_link)
        no_link_at = current.now;
    else if (url != before)
        no_link_at = -10.0;
    field_scrolled = field.scrolled;
    follow_the_field(field.focused);
    if (field.enter && !current.running)
        start_job(current.now);
    const bool format_activated = activated(current, ui::Focus::Format) ||
                                  (current.targets.format && asked(current, "format"));
    current.menu_toggled =
        ui::draw_format_button(row, current.layout, job::format_label(format), format_menu_open,
                               current.running, focus == ui::Focus::Format) ||
        format_activated;
    if (current.menu_toggled)
        toggle_menu(current.now, format_activated);
    const bool pressed = ui::draw_download_button(row, current.layout, current.mode,
                                                  focus == ui::Focus::Button, lift, current.now) ||
                         activated(current, ui::Focus::Button) ||
                         (current.targets.button && asked(current, "button"));
    note_row(current);
    if (pressed) {
        if (current.running)
            job::request_cancel(*job, job_options);
        else
            start_job(current.now);
    }
    const bool shaking = ui::shake_running(current.now, error_flash_at);
    current.moving |= lift.moving() || current.layout.reveal < 1.0f || shaking || no_link_notice;
    if (lift.moving() || shaking)
        current.next.at_once();
    current.next.at(ui::next_reveal_step(current.now));
    if (no_link_notice)
        current.next.at(no_link_at + ui::NO_LINK_NOTICE);
}

// While a job runs or something moves, every refresh of the display once had its frame; now a
// frame waits until something is due. A frame after such a wait (a wake may end it early) stands
// for the frames of the refreshes it skipped: the bar glides towards the progress of the last
// frame for all but the last refresh, and the frame step is that one refresh. After a rest, or
// later than it was due (the machine was busy), the step is the toolkit's, capped, as always.
float DownloaderApp::frame_step(double now, float toolkit_step) {
    const double waited = now - last_frame.at;
    if (!last_frame.again || waited <= 1.5 * refresh_interval ||
        now > last_frame.due_at + refresh_interval)
        return std::min(toolkit_step, 0.05f);
    if (job::is_running(status) && last_frame.glide_target) {
        shown_progress = ui::smooth_progress(shown_progress, *last_frame.glide_target,
                                             static_cast<float>(waited - refresh_interval));
    }
    return static_cast<float>(refresh_interval);
}

// The job panel, its two actions and the copy of its error line. Returns the copy of the job record it drew from.
job::JobState DownloaderApp::draw_panel(Frame& current) {
    // The panel reads the job record only through this copy, made after any start above.
    job::JobState snapshot = job->snapshot();
    open_unshown = folder_unshown_for->load() == status_since;
    ui::advance_panel(current.layout, current.now, current.dt, status, status_since, snapshot,
                      {shown_progress, bar_measured, celebrated, particles, random});
    const ui::PanelResult panel = ui::draw_job_panel(
        current.area.main(), current.layout, current.now, status, status_since, snapshot,
        {shown_progress, bar_measured}, focus == ui::Focus::Open, focus == ui::Focus::Retry,
        focus == ui::Focus::Error, error_copied_at, open_unshown);
    current.moving |= panel.animating;
    current.next.at(panel.next_step);
    const auto used = [&](bool shown, ui::Focus control, const char* id) {
        return shown && (activated(current, control) || asked(current, id));
    };
    const bool open = panel.open_clicked || used(panel.open_shown, ui::Focus::Open, "open");
    open_shown = panel.open_shown;
    // A playlist opens its folder; a list of links the user's folder with its last file. When
    // nothing opens it, the opener's thread says so for this outcome and wakes the window.
    if (const auto* done = std::get_if<job::Done>(&status); done && open) {
        folder_unshown_for->store(-1.0);
        platform::show_result(done->final_path, done->list ? done->list->folder : folder,
                              [unshown = folder_unshown_for, since = status_since,
                               wake = job_options.on_change] {
                                  unshown->store(since);
                                  if (wake)
                                      wake();
                              });
    }
    const bool retry = panel.retry_clicked || used(panel.retry_shown, ui::Focus::Retry, "retry");
    retry_shown = panel.retry_shown;
    const bool copy = panel.error_clicked || used(panel.error_shown, ui::Focus::Error, "error");
    error_shown = panel.error_shown;
    error_wrapped = panel.error_wrapped;
    actions_lower = panel.actions_lower;
    open_box = panel.open_box;
    retry_box = panel.retry_box;
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && copy)
        copy_error(*failed, current.now);
    if (const auto* done = std::get_if<job::Done>(&status); done && done->list && copy)
        copy_text(ui::list_copy_text(*done->list), current.now);
    // Last: a retry starts a job, and the status it read is gone.
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && retry)
        retry_with_cookies(failed->cookies_browser, failed->resume_from, current.now);
    else if (const auto* done = std::get_if<job::Done>(&status); done && done->list && retry)
        retry_failures(*done->list, current.now);
    note_panel(current, snapshot);
    return snapshot;
}

// The format menu, on its own layer, while it is open.
void DownloaderApp::draw_menu(Frame& current) {
    // A screen reader chooses an item as a click on it would, the menu being open.
    for (const job::OutputFormat row : job::kMenuRows) {
        if (format_menu_open && !current.running &&
            asked(current, "menu_" + std::string(job::format_label(row)))) {
            format = row == job::OutputFormat::Mp4 && !job::is_audio(format) ? format : row;
            format_menu_open = false;
            settings::save_settings(folder, format);
        }
    }
    if (!format_menu_open)
        return;
    move_in_menu();
    const ui::MenuResult menu =
        ui::draw_format_menu(current.area.menu(), current.layout, format, format_menu_toggled_at,
                             current.now, current.menu_toggled, menu_item);
    current.moving |= menu.unfolding;
    if (menu.unfolding)
        current.next.at(ui::next_tick(current.now, format_menu_toggled_at, ui::MENU_UNFOLD_STEP));
    if (menu.stepped) {
        format = *menu.stepped;
        settings::save_settings(folder, format);
    }
    if (menu.chosen) {
        format = *menu.chosen;
        format_menu_open = false;
        settings::save_settings(folder, format);
    } else if (menu.close) {
        format_menu_open = false;
    }
    if (format_menu_open)
        note_menu(current);
}

// The bottom line: the folder with its "[CHANGER]" action, and the footer.
void DownloaderApp::draw_folder_line(const Frame& current) {
    const ui::Rect label =
        ui::draw_folder_label(current.area.main(), current.layout, folder, folder_note);
    note_folder_line(current, label);
    if (ui::draw_folder_action(current.area.main(), current.layout, label, current.running,
                               focus == ui::Focus::Change) ||
        activated(current, ui::Focus::Change) || (!current.running && asked(current, "change")))
        pick_folder();
    ui::draw_footer(current.area.main(), current.layout);
}

// Confetti falls on the "fx" layer; the frame that removes the last square asks for one more,
// which draws none.
void DownloaderApp::drop_confetti(Frame& current) {
    if (particles.empty())
        return;
    current.moving = true;
    current.next.at_once();
    ui::advance_confetti(particles, current.dt, current.layout.screen.bottom);
    ui::draw_confetti(current.area.fx(), particles);
}

namespace {

using platform::AccessRole;

std::uint32_t control_states(bool usable, bool focused) {
    return (usable ? platform::Enabled | platform::Focusable : 0u) |
           (focused ? platform::Focused : 0u);
}

}  // namespace

// The link field, the format button and the download button, as the row has just drawn them.
void DownloaderApp::note_row(const Frame& current) {
    if (!report_items)
        return;
    const ui::ScreenLayout& layout = current.layout;
    ScreenItem link{access_node("link", AccessRole::Entry, "LIEN YOUTUBE",
                                ui::link_field_rect(layout),
                                control_states(layout.revealed, field_had_focus) |
                                    (layout.revealed && !current.running ? platform::Editable
                                                                         : 0u)),
                    ""};
    // What the field shows besides its text: the notice of a paste without a link, a text
    // scrolled from its start.
    const auto add_look = [&link](bool shown, std::string_view word) {
        if (!shown)
            return;
        link.look += link.look.empty() ? "" : " ";
        link.look += word;
    };
    add_look(current.now - no_link_at < ui::NO_LINK_NOTICE, "no-link");
    add_look(field_scrolled, "scrolled");
    link.access.description = std::string(ui::LINK_HINT);
    link.access.text = url;
    note(std::move(link));
    ScreenItem format_button{
        access_node("format", AccessRole::ComboBox, std::string(job::format_label(format)),
                    layout.format_button,
                    control_states(current.targets.format, focus == ui::Focus::Format) |
                        platform::Expandable | (format_menu_open ? platform::Expanded : 0u)),
        format_menu_open ? "open" : "closed"};
    note_control(std::move(format_button));
    const bool download = current.mode == ui::ButtonMode::Download;
    ScreenItem button{
        access_node("button", AccessRole::PushButton, download ? "T\u00C9L\u00C9CHARGER" : "ANNULER",
                    layout.download_button,
                    control_states(current.targets.button, focus == ui::Focus::Button)),
        download                                  ? "download"
        : current.mode == ui::ButtonMode::Cancel ? "cancel"
                                                  : "cancelling"};
    note_control(std::move(button));
}

// The panel's parts: the bar and its lines while a job runs, the outcome's line and actions.
void DownloaderApp::note_panel(const Frame& current, const job::JobState& snapshot) {
    if (!report_items)
        return;
    const ui::ScreenLayout& layout = current.layout;
    const ui::PanelGeometry geometry = ui::panel_geometry(layout);
    // An error on two lines holds the band of its second line, and the retry moves below it.
    const float wrapped = actions_lower;
    const ui::Rect notice{layout.row_left, geometry.notice_y - 15.0f, layout.row_right,
                          geometry.notice_y + 15.0f + wrapped};
    const ui::Rect action_line{layout.row_left, geometry.open_y - 12.0f + wrapped,
                               layout.row_right, geometry.open_y + 12.0f + wrapped};
    std::string outcome;
    JobView& job_view = shown.job;
    job_view = {};
    job_view.copied_at = error_copied_at;
    if (current.running) {
        job_view.phase = JobView::Phase::Running;
        job_view.stage = snapshot.stage;
        ScreenItem bar{access_node("progress", AccessRole::ProgressBar,
                                   ui::first_line_text(snapshot),
                                   {geometry.bar_left, geometry.blocks_top,
                                    geometry.bar_left + geometry.bar_width,
                                    geometry.blocks_top + ui::CELL_HEIGHT},
                                   platform::Enabled, "panel"),
                       ""};
        bar.access.description = ui::second_line_text(snapshot);
        if (!snapshot.indeterminate)
            bar.access.fraction = std::clamp(shown_progress, 0.0f, 1.0f);
        job_view.fraction = bar.access.fraction;
        note(std::move(bar));
    } else if (const auto* done = std::get_if<job::Done>(&status)) {
        outcome = ui::done_line_text(*done, snapshot);
        job_view.phase = JobView::Phase::Done;
        job_view.outcome = outcome;
        job_view.folder_unshown = open_unshown;
    } else if (const auto* failed = std::get_if<job::Failed>(&status)) {
        job_view.phase = JobView::Phase::Failed;
        job_view.outcome = ui::error_line_text(*failed);
    } else if (std::holds_alternative<job::Cancelled>(status)) {
        outcome = std::string(ui::CANCEL_TEXT);
        job_view.phase = JobView::Phase::Cancelled;
    }
    note({access_node("notice", AccessRole::Label, outcome, notice, platform::Enabled, "panel"),
          ""});
    const auto action = [&](const char* id, std::string name, const ui::Rect& box,
                            ui::Focus control) {
        ScreenItem item{access_node(id, AccessRole::PushButton, std::move(name), box,
                                    control_states(true, focus == control), "panel"),
                        ""};
        note_control(std::move(item));
    };
    if (const auto* failed = std::get_if<job::Failed>(&status)) {
        const bool copied = error_copied_at >= status_since &&
                            current.now - error_copied_at < ui::COPIED_NOTICE;
        if (error_shown)
            action("error",
                   copied ? std::string(ui::COPIED_TEXT) : ui::error_line_text(*failed), notice,
                   ui::Focus::Error);
        if (const auto browser = job::cookie_browser_named(failed->cookies_browser);
            browser && retry_shown)
            action("retry", job::cookie_retry_text(*browser), action_line, ui::Focus::Retry);
    }
    if (const auto* done = std::get_if<job::Done>(&status); done && done->list) {
        const bool copied =
            error_copied_at >= status_since && current.now - error_copied_at < ui::COPIED_NOTICE;
        std::string failures;
        // A screen reader hears every failure, however few lines the screen has room for.
        for (const std::string& line :
             ui::list_failure_lines(*done->list, done->list->failures.size()))
            failures += (failures.empty() ? "" : " \u00B7 ") + line;
        const ui::Rect lines{layout.row_left, geometry.notice_y + 15.0f, layout.row_right,
                             geometry.notice_y + 5.0f + actions_lower};
        if (error_shown)
            action("error", copied ? std::string(ui::COPIED_TEXT) : failures, lines,
                   ui::Focus::Error);
        if (retry_shown)
            action("retry", std::string(ui::RETRY_FAILED_TEXT), retry_box, ui::Focus::Retry);
    }
    if (open_shown)
        action("open", std::string(open_unshown ? ui::NO_FILE_MANAGER_TEXT : ui::OPEN_TEXT),
               open_box.empty() ? action_line : open_box, ui::Focus::Open);
}

// The menu's items under the format button, the chosen one selected.
void DownloaderApp::note_menu(const Frame& current) {
    if (!report_items)
        return;
    const ui::Rect menu = ui::menu_rect(current.layout);
    for (std::size_t i = 0; i < job::kMenuRows.size(); ++i) {
        const job::OutputFormat item = job::kMenuRows[i];
        const float top = menu.top + ui::MENU_ITEM_HEIGHT * static_cast<float>(i);
        const bool stands = menu_item && *menu_item == static_cast<int>(i);
        ScreenItem entry{
            access_node(
                "menu_" + std::string(job::format_label(item)), AccessRole::MenuItem,
                std::string(job::format_label(item)),
                {menu.left, top, menu.right, top + ui::MENU_ITEM_HEIGHT},
                control_states(true, stands) | platform::Selectable |
                    (static_cast<int>(i) == job::menu_row(format) ? platform::Selected : 0u),
                "format"),
            ""};
        note_control(std::move(entry));
    }
}

// Under the row and above the bottom line, all the panel draws; then the bottom line itself.
void DownloaderApp::note_folder_line(const Frame& current, const ui::Rect& folder_label) {
    if (!report_items)
        return;
    const ui::ScreenLayout& layout = current.layout;
    const ui::FontBook& fonts = current.area.main().fonts();
    note({access_node("panel", AccessRole::Panel, "",
                      {layout.screen.left, layout.row_bottom + 1.0f, layout.screen.right,
                       folder_label.top - 1.0f},
                      platform::Enabled),
          ""});
    std::string folder_text = ui::folder_label(folder);
    if (!folder_note.empty())
        folder_text += std::string(ui::FOLDER_NOTE_SEPARATOR) + folder_note;
    note({access_node("folder", AccessRole::Label, folder_text, folder_label, platform::Enabled),
          ""});
    ScreenItem change{access_node("change", AccessRole::PushButton,
                                  std::string(ui::CHANGE_FOLDER_TEXT),
                                  ui::folder_action_box(fonts, layout, folder_label),
                                  control_states(!current.running, focus == ui::Focus::Change)),
                      current.running ? "plain" : "usable"};
    note_control(std::move(change));
    note({access_node("footer", AccessRole::Label, std::string(ui::FOOTER_TEXT),
                      ui::footer_box(fonts, layout), platform::Enabled),
          ""});
}

// What the map tells beside the items, as the frame ends.
void DownloaderApp::note_screen(const Frame& current) {
    shown.status = std::holds_alternative<job::Done>(status)        ? "done"
                   : std::holds_alternative<job::Failed>(status)    ? "failed"
                   : std::holds_alternative<job::Cancelled>(status) ? "cancelled"
                   : current.mode == ui::ButtonMode::Cancelling     ? "cancelling"
                   : current.running                                ? "running"
                                                                    : "idle";
    // In the order of ui::Focus.
    static constexpr std::array<const char*, 8> kFocusNames = {
        "none", "link", "format", "button", "open", "retry", "change", "error"};
    shown.focus = kFocusNames[static_cast<std::size_t>(focus)];
    shown.link_text = url;
}

bool DownloaderApp::frame() {
    const ImGuiIO& io = ImGui::GetIO();
    const ui::FontBook fonts(*io.Fonts);
    const double now = ImGui::GetTime();
    const float dt = frame_step(now, io.DeltaTime);

    // From here on the record's next change wakes the window; the snapshot below comes after.
    job->take_change_count();
    update_status(now);
    const bool running = job::is_running(status);
    const ui::TitleMeasure measure(fonts);
    const ui::ScreenLayout layout =
        ui::compute_layout(ui::display_rect(), now, error_flash_at, measure);
    // The content area: white, covering the window, with the "menu" and "fx" layers above.
    const ui::ScreenArea area(
        fonts, format_menu_open ? std::optional(ui::menu_rect(layout)) : std::nullopt);
    const ui::ButtonMode mode = !running                          ? ui::ButtonMode::Download
                                : job::cancel_was_requested(*job) ? ui::ButtonMode::Cancelling
                                                                  : ui::ButtonMode::Cancel;
    Frame current{now, dt, layout, area, running, mode};
    if (report_items)
        shown.items.clear();
    current.moving = ui::draw_header(area.main(), layout, now);
    current.next.at(ui::next_header_step(now));
    read_keys(current);
    draw_input_row(current);
    const job::JobState snapshot = draw_panel(current);
    draw_menu(current);
    draw_folder_line(current);
    note_texts(fonts, snapshot);
    if (report_items)
        note_screen(current);
    signals = job_signals(status, shown_progress, snapshot.indeterminate);
    drop_confetti(current);
    // New characters are drawn once the atlas has them: in the next frame, asked for here. A job
    // started in this frame runs from the next one on. What a screen reader's request changed
    // shows in the next frame, drawn and noted from its start, as after a click.
    if (glyphs.pending() || (!running && job::is_running(status)) || !current.asked.empty())
        current.next.at_once();
    next_frame_in = current.next.wait();
    const bool again = running || current.moving || glyphs.pending();
    last_frame = {now, current.next.moment(), again,
                  job::is_running(status) ? std::optional(snapshot.progress) : std::nullopt};
    return again;
}

void DownloaderApp::on_exit() {
    if (job::is_running(status))
        job::stop_job_on_exit(*job);
}

}  // namespace zv::app
