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
#include "ui/folder_line.h"
#include "ui/font_book.h"
#include "ui/format_button.h"
#include "ui/format_menu.h"
#include "ui/header.h"
#include "ui/job_panel.h"
#include "ui/link_field.h"
#include "ui/panel_geometry.h"
#include "ui/screen_area.h"
#include "ui/screen_layout.h"
#include "ui/title_measure.h"

namespace zv::app {

DownloaderApp::DownloaderApp(std::filesystem::path folder, job::OutputFormat format)
    : folder(std::move(folder)), format(format) {}

void DownloaderApp::start_job(double now, unsigned first_video) {
    format_menu_open = false;
    if (job::start_job(url, folder, format, job, status, job_options, first_video) ==
        job::StartResult::EmptyLink) {
        error_flash_at = now;
        return;
    }
    shown_progress = 0.0f;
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
    if (std::optional<std::filesystem::path> chosen = platform::pick_folder(folder)) {
        folder = std::move(*chosen);
        folder_note.clear();
        settings::save_settings(folder, format);
    }
}

// The whole error, not only what the screen had room for, for a search or a report.
void DownloaderApp::copy_error(const job::Failed& failed, double now) {
    ImGui::SetClipboardText(ui::error_copy_text(failed).c_str());
    error_copied_at = now;
}

void DownloaderApp::toggle_menu(double now, bool by_keyboard) {
    format_menu_open = !format_menu_open;
    format_menu_toggled_at = now;
    menu_item.reset();
    if (format_menu_open && by_keyboard)
        menu_item = static_cast<int>(format);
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
    const int last = static_cast<int>(job::kAllFormats.size()) - 1;
    menu_item = std::clamp(menu_item ? *menu_item + step : static_cast<int>(format), 0, last);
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
    // The fallback font's file is read only once a text needs a character of its own.
    const bool fallback_needed = added_glyphs_.fallback.size() > 1;
    install_fonts(io,
                  {fallback_needed ? glyphs.font_data() : std::span<const unsigned char>(),
                   added_glyphs_.fallback.data()},
                  added_glyphs_.body.data());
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
    bool moving = false;         // something on screen moves: the next frame is wanted at once
};

// The keyboard: Tab moves the focus through what can be used now, in screen order; Space or
// Enter on the focused control counts as its click. While the menu is open the keys belong to it.
void DownloaderApp::read_keys(Frame& current) {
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
    }
    current.field_cursor = ready.cursor;
    current.paste_without_link = ready.paste_without_link;
    current.menu_had_keys = format_menu_open;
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
    const bool format_activated = activated(current, ui::Focus::Format);
    current.menu_toggled =
        ui::draw_format_button(row, current.layout, job::format_label(format), format_menu_open,
                               current.running, focus == ui::Focus::Format) ||
        format_activated;
    if (current.menu_toggled)
        toggle_menu(current.now, format_activated);
    const bool pressed = ui::draw_download_button(row, current.layout, current.mode,
                                                  focus == ui::Focus::Button, lift, current.now) ||
                         activated(current, ui::Focus::Button);
    if (pressed) {
        if (current.running)
            job::request_cancel(*job, job_options);
        else
            start_job(current.now);
    }
    current.moving |= lift.moving() || current.layout.reveal < 1.0f || no_link_notice ||
                      ui::shake_running(current.now, error_flash_at);
}

// The job panel, its two actions and the copy of its error line. Returns the copy of the job record it drew from.
job::JobState DownloaderApp::draw_panel(Frame& current) {
    // The panel reads the job record only through this copy, made after any start above.
    job::JobState snapshot = job->snapshot();
    ui::advance_panel(current.layout, current.now, current.dt, status, status_since, snapshot,
                      {shown_progress, celebrated, particles, random});
    const ui::PanelResult panel = ui::draw_job_panel(
        current.area.main(), current.layout, current.now, status, status_since, snapshot,
        shown_progress, focus == ui::Focus::Open, focus == ui::Focus::Retry,
        focus == ui::Focus::Error, error_copied_at);
    current.moving |= panel.animating;
    const bool open =
        panel.open_clicked || (panel.open_shown && activated(current, ui::Focus::Open));
    open_shown = panel.open_shown;
    // A playlist opens its folder; a list of links the user's folder with its last file.
    if (const auto* done = std::get_if<job::Done>(&status); done && open)
        platform::show_result(done->final_path, done->list ? done->list->folder : folder);
    const bool retry =
        panel.retry_clicked || (panel.retry_shown && activated(current, ui::Focus::Retry));
    retry_shown = panel.retry_shown;
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && retry)
        retry_with_cookies(failed->cookies_browser, failed->resume_from, current.now);
    const bool copy =
        panel.error_clicked || (panel.error_shown && activated(current, ui::Focus::Error));
    error_shown = panel.error_shown;
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && copy)
        copy_error(*failed, current.now);
    return snapshot;
}

// The format menu, on its own layer, while it is open.
void DownloaderApp::draw_menu(Frame& current) {
    if (!format_menu_open)
        return;
    move_in_menu();
    const ui::MenuResult menu =
        ui::draw_format_menu(current.area.menu(), current.layout, format, format_menu_toggled_at,
                             current.now, current.menu_toggled, menu_item);
    current.moving |= menu.unfolding;
    if (menu.chosen) {
        format = *menu.chosen;
        format_menu_open = false;
        settings::save_settings(folder, format);
    } else if (menu.close) {
        format_menu_open = false;
    }
}

// The bottom line: the folder with its "[CHANGER]" action, and the footer.
ui::Rect DownloaderApp::draw_folder_line(const Frame& current) {
    const ui::Rect label =
        ui::draw_folder_label(current.area.main(), current.layout, folder, folder_note);
    if (ui::draw_folder_action(current.area.main(), current.layout, label, current.running,
                               focus == ui::Focus::Change) ||
        activated(current, ui::Focus::Change))
        pick_folder();
    ui::draw_footer(current.area.main(), current.layout);
    return label;
}

// Confetti falls on the "fx" layer; the frame that removes the last square asks for one more,
// which draws none.
void DownloaderApp::drop_confetti(Frame& current) {
    if (particles.empty())
        return;
    current.moving = true;
    ui::advance_confetti(particles, current.dt, current.layout.screen.bottom);
    ui::draw_confetti(current.area.fx(), particles);
}

// The items of the window tests' map, with the words that tell their state.
void DownloaderApp::note_shown(const Frame& current, const ui::Rect& folder_label) {
    const ui::ScreenLayout& layout = current.layout;
    const ui::FontBook& fonts = current.area.main().fonts();
    const auto words = [this](std::string state, ui::Focus control) {
        return focus == control ? state + " focused" : state;
    };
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
    const char* button = current.mode == ui::ButtonMode::Download ? "download"
                         : current.mode == ui::ButtonMode::Cancel ? "cancel"
                                                                  : "cancelling";
    const float notice_y = ui::panel_geometry(layout).notice_y;
    // What the field shows besides its text, the notice and a scrolled text, then whether it
    // has the keyboard.
    const auto link_words = [&] {
        std::string state;
        const auto add = [&state](bool shown, std::string_view word) {
            if (!shown)
                return;
            state += state.empty() ? "" : " ";
            state += word;
        };
        add(current.now - no_link_at < ui::NO_LINK_NOTICE, "no-link");
        add(field_scrolled, "scrolled");
        add(field_had_focus, "focused");
        return state;
    };
    shown.items = {
        {"link", ui::link_field_rect(layout), link_words()},
        {"format", layout.format_button,
         words(format_menu_open ? "open" : "closed", ui::Focus::Format)},
        {"button", layout.download_button, words(button, ui::Focus::Button)},
        // Under the row and above the bottom line: all the panel draws.
        {"panel",
         {layout.screen.left, layout.row_bottom + 1.0f, layout.screen.right,
          folder_label.top - 1.0f},
         ""},
        // The row's width around the line of the done, error and cancel texts.
        {"notice", {layout.row_left, notice_y - 15.0f, layout.row_right, notice_y + 15.0f}, ""},
        {"folder", folder_label, ""},
        {"change", ui::folder_action_box(fonts, layout, folder_label),
         words(current.running ? "plain" : "usable", ui::Focus::Change)},
        {"footer", ui::footer_box(fonts, layout), ""},
    };
    if (!format_menu_open)
        return;
    const ui::Rect menu = ui::menu_rect(layout);
    for (std::size_t i = 0; i < job::kAllFormats.size(); ++i) {
        const float top = menu.top + ui::MENU_ITEM_HEIGHT * static_cast<float>(i);
        shown.items.push_back({"menu_" + std::string(job::format_label(job::kAllFormats[i])),
                               {menu.left, top, menu.right, top + ui::MENU_ITEM_HEIGHT},
                               ""});
    }
}

bool DownloaderApp::frame() {
    const ImGuiIO& io = ImGui::GetIO();
    const ui::FontBook fonts(*io.Fonts);
    const double now = ImGui::GetTime();
    const float dt = std::min(io.DeltaTime, 0.05f);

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
    current.moving = ui::draw_header(area.main(), layout, now);
    read_keys(current);
    draw_input_row(current);
    const job::JobState snapshot = draw_panel(current);
    draw_menu(current);
    const ui::Rect folder_label = draw_folder_line(current);
    note_texts(fonts, snapshot);
    if (report_items)
        note_shown(current, folder_label);
    signals = job_signals(status, shown_progress, snapshot.indeterminate);
    drop_confetti(current);
    // New characters are drawn once the atlas has them: in the next frame, asked for here.
    return running || current.moving || glyphs.pending();
}

void DownloaderApp::on_exit() {
    if (job::is_running(status))
        job::stop_job_on_exit(*job);
}

}  // namespace zv::app
