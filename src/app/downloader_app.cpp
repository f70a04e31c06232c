#include "app/downloader_app.h"

#include <imgui.h>

#include <algorithm>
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
#include "ui/screen_area.h"
#include "ui/screen_layout.h"
#include "ui/title_measure.h"

namespace zv::app {

DownloaderApp::DownloaderApp(std::filesystem::path folder, job::OutputFormat format)
    : folder(std::move(folder)), format(format) {}

void DownloaderApp::start_job(double t) {
    format_menu_open = false;
    if (job::start_job(url, folder, format, job, status, t, error_flash_at, job_options) ==
        job::StartResult::Started) {
        shown_progress = 0.0f;
        celebrated = false;
        particles.clear();
    }
}

// The same link, format and folder again, with the browser's cookies; the choice serves the
// later jobs too.
void DownloaderApp::retry_with_cookies(std::string_view browser, double t) {
    if (const std::optional<job::CookieBrowser> chosen = job::cookie_browser_named(browser)) {
        job::remember_cookie_browser(*chosen);
        start_job(t);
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
void DownloaderApp::copy_error(const job::Failed& failed, double t) {
    ImGui::SetClipboardText(ui::error_copy_text(failed).c_str());
    error_copied_at = t;
}

void DownloaderApp::toggle_menu(double t, bool by_keyboard) {
    format_menu_open = !format_menu_open;
    format_menu_toggled_at = t;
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
    glyphs.note(*body, platform::path_text(folder));
    if (const auto* done = std::get_if<job::Done>(&status); done && done->final_path)
        glyphs.note(*body, platform::path_text(done->final_path->filename()));
    if (const auto* failed = std::get_if<job::Failed>(&status))
        glyphs.note(*body, failed->message);
}

bool DownloaderApp::refresh_fonts(ImGuiIO& io) {
    if (!glyphs.take_change())
        return false;
    fallback_ranges_ = glyphs.ranges();
    io.Fonts->Clear();
    install_fonts(io, {glyphs.font_data(), fallback_ranges_.data()});
    return true;
}

bool DownloaderApp::frame() {
    const ImGuiIO& io = ImGui::GetIO();
    const ui::FontBook fonts(*io.Fonts);
    const double t = ImGui::GetTime();
    const float dt = std::min(io.DeltaTime, 0.05f);

    const bool was_running = job::is_running(status);
    job::take_outcome(*job, status, t, error_flash_at);
    job_ended = was_running && !job::is_running(status);
    // Whether a job runs is decided here for the whole frame: a job started by a click in this
    // frame counts from the next frame on.
    const bool running = job::is_running(status);

    const ui::TitleMeasure measure(fonts);
    const ui::ScreenLayout layout =
        ui::compute_layout(ui::display_rect(), t, error_flash_at, measure);
    // The content area: white, covering the window, with the "menu" and "fx" layers above.
    const ui::ScreenArea area(
        fonts, format_menu_open ? std::optional(ui::menu_rect(layout)) : std::nullopt);
    bool moving = ui::draw_header(area.main(), layout, t);

    const ui::ButtonMode mode = !running                          ? ui::ButtonMode::Download
                                : job::cancel_was_requested(*job) ? ui::ButtonMode::Cancelling
                                                                  : ui::ButtonMode::Cancel;
    // The keyboard: Tab moves the focus through what can be used now, in screen order; Space
    // or Enter on the focused control counts as its click. While the menu is open the keys
    // belong to it.
    const ui::FocusKeys keys = ui::read_focus_keys();
    ui::FocusTargets targets{layout.revealed, layout.revealed && !running,
                             layout.revealed && mode != ui::ButtonMode::Cancelling, open_shown,
                             !running};
    targets.retry = retry_shown;
    targets.error = error_shown;
    ui::FieldFocus field_focus = move_focus(keys, targets);
    if (keys.tab)
        ready_field.let_go();
    const ui::FieldRequest ready =
        ready_field.before_row(layout.revealed, running, field_had_focus, url);
    if (ready.take) {
        field_focus = ui::FieldFocus::Take;
        focus = ui::Focus::Link;
    }
    const bool menu_had_keys = format_menu_open;
    const auto activated = [&](ui::Focus control) {
        return keys.activate && !menu_had_keys && focus == control && targets.has(control);
    };

    const ui::Painter row = area.main().clipped(ui::reveal_clip(layout));
    const ui::LinkFieldResult field =
        ui::draw_link_field(row, layout, url, running, field_focus, ready.cursor);
    follow_the_field(field.focused);
    if (field.enter && !running)
        start_job(t);
    const bool format_activated = activated(ui::Focus::Format);
    const bool toggled =
        ui::draw_format_button(row, layout, job::format_label(format), format_menu_open, running,
                               focus == ui::Focus::Format) ||
        format_activated;
    if (toggled)
        toggle_menu(t, format_activated);
    const bool pressed =
        ui::draw_download_button(row, layout, mode, focus == ui::Focus::Button, lift, t) ||
        activated(ui::Focus::Button);
    if (pressed) {
        if (running)
            job::request_cancel(*job, job_options);
        else
            start_job(t);
    }
    moving |= lift.moving() || layout.reveal < 1.0f || ui::shake_running(t, error_flash_at);

    // The panel reads the job record only through this copy, made after any start above.
    const job::JobState snapshot = job->snapshot();
    const ui::PanelResult panel =
        ui::draw_job_panel(area.main(), layout, t, dt, status, snapshot,
                           {shown_progress, celebrated, particles, random, error_copied_at},
                           focus == ui::Focus::Open, focus == ui::Focus::Retry,
                           focus == ui::Focus::Error);
    moving |= panel.animating;
    const bool open = panel.open_clicked || (panel.open_shown && activated(ui::Focus::Open));
    open_shown = panel.open_shown;
    if (const auto* done = std::get_if<job::Done>(&status); done && open)
        platform::show_result(done->final_path, folder);
    const bool retry = panel.retry_clicked || (panel.retry_shown && activated(ui::Focus::Retry));
    retry_shown = panel.retry_shown;
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && retry)
        retry_with_cookies(failed->cookies_browser, t);
    const bool copy = panel.error_clicked || (panel.error_shown && activated(ui::Focus::Error));
    error_shown = panel.error_shown;
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && copy)
        copy_error(*failed, t);

    if (format_menu_open) {
        move_in_menu();
        const ui::MenuResult menu = ui::draw_format_menu(
            area.menu(), layout, format, format_menu_toggled_at, t, toggled, menu_item);
        moving |= menu.unfolding;
        if (menu.chosen) {
            format = *menu.chosen;
            format_menu_open = false;
            settings::save_settings(folder, format);
        } else if (menu.close) {
            format_menu_open = false;
        }
    }

    const ui::Rect label = ui::draw_folder_label(area.main(), layout, folder, folder_note);
    if (ui::draw_folder_action(area.main(), layout, label, running, focus == ui::Focus::Change) ||
        activated(ui::Focus::Change))
        pick_folder();
    ui::draw_footer(area.main(), layout);

    note_texts(fonts, snapshot);
    signals = job_signals(status, shown_progress, snapshot.indeterminate);

    // Confetti falls on the "fx" layer; the frame that removes the last square asks for one
    // more, which draws none.
    const bool confetti = !particles.empty();
    if (confetti) {
        ui::advance_confetti(particles, dt, layout.screen.bottom);
        ui::draw_confetti(area.fx(), particles);
    }

    // New characters are drawn once the atlas has them: in the next frame, asked for here.
    return running || moving || confetti || glyphs.pending();
}

void DownloaderApp::on_exit() {
    if (job::is_running(status))
        job::stop_job_on_exit(*job);
}

}  // namespace zv::app
