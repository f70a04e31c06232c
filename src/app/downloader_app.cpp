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
    if (job::start_job(url, folder, format, job, status, job_options) ==
        job::StartResult::EmptyLink) {
        error_flash_at = t;
        return;
    }
    shown_progress = 0.0f;
    celebrated = false;
    particles.clear();
}

// Before anything is drawn: an outcome the worker published becomes the status from this frame on
// (a failure shakes the row), and the cancellation notice gives way to the empty panel once it is
// over.
void DownloaderApp::update_status(double t) {
    if (job::take_outcome(*job, status)) {
        status_since = t;
        if (std::holds_alternative<job::Failed>(status))
            error_flash_at = t;
    } else if (std::holds_alternative<job::Cancelled>(status) &&
               ui::cancel_notice_over(t, status_since)) {
        status = job::Idle{};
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
        settings::save_settings(folder, format);
    }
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

// What the areas of one frame share: its moment and layout, the keyboard as read at its start,
// and what each area tells the ones after it.
struct DownloaderApp::Frame {
    double t;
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
    bool menu_had_keys = false;  // the menu was open when the keys were read: they are its
    bool menu_toggled = false;   // the format button opened or closed the menu in this frame
    bool moving = false;         // something on screen moves: the next frame is wanted at once
};

// The keyboard: Tab moves the focus through what can be used now, in screen order; Space or
// Enter on the focused control counts as its click. While the menu is open the keys belong to it.
void DownloaderApp::read_keys(Frame& f) {
    f.keys = ui::read_focus_keys();
    f.targets = ui::FocusTargets{f.layout.revealed, f.layout.revealed && !f.running,
                                 f.layout.revealed && f.mode != ui::ButtonMode::Cancelling,
                                 open_shown, !f.running};
    f.targets.retry = retry_shown;
    f.field_focus = move_focus(f.keys, f.targets);
    f.menu_had_keys = format_menu_open;
}

bool DownloaderApp::activated(const Frame& f, ui::Focus control) const {
    return f.keys.activate && !f.menu_had_keys && focus == control && f.targets.has(control);
}

// The link field, the format button and the download button, inside the row's reveal.
void DownloaderApp::draw_input_row(Frame& f) {
    const ui::Painter row = f.area.main().clipped(ui::reveal_clip(f.layout));
    const ui::LinkFieldResult field =
        ui::draw_link_field(row, f.layout, url, f.running, f.field_focus);
    follow_the_field(field.focused);
    if (field.enter && !f.running)
        start_job(f.t);
    const bool format_activated = activated(f, ui::Focus::Format);
    f.menu_toggled =
        ui::draw_format_button(row, f.layout, job::format_label(format), format_menu_open,
                               f.running, focus == ui::Focus::Format) ||
        format_activated;
    if (f.menu_toggled)
        toggle_menu(f.t, format_activated);
    const bool pressed =
        ui::draw_download_button(row, f.layout, f.mode, focus == ui::Focus::Button, lift, f.t) ||
        activated(f, ui::Focus::Button);
    if (pressed) {
        if (f.running)
            job::request_cancel(*job, job_options);
        else
            start_job(f.t);
    }
    f.moving |= lift.moving() || f.layout.reveal < 1.0f || ui::shake_running(f.t, error_flash_at);
}

// The job panel and its two actions. Returns the copy of the job record it drew from.
job::JobState DownloaderApp::draw_panel(Frame& f) {
    // The panel reads the job record only through this copy, made after any start above.
    job::JobState snapshot = job->snapshot();
    const ui::PanelResult panel =
        ui::draw_job_panel(f.area.main(), f.layout, f.t, f.dt, status, status_since, snapshot,
                           {shown_progress, celebrated, particles, random},
                           focus == ui::Focus::Open, focus == ui::Focus::Retry);
    f.moving |= panel.animating;
    const bool open = panel.open_clicked || (panel.open_shown && activated(f, ui::Focus::Open));
    open_shown = panel.open_shown;
    if (const auto* done = std::get_if<job::Done>(&status); done && open)
        platform::show_result(done->final_path, folder);
    const bool retry = panel.retry_clicked || (panel.retry_shown && activated(f, ui::Focus::Retry));
    retry_shown = panel.retry_shown;
    if (const auto* failed = std::get_if<job::Failed>(&status); failed && retry)
        retry_with_cookies(failed->cookies_browser, f.t);
    return snapshot;
}

// The format menu, on its own layer, while it is open.
void DownloaderApp::draw_menu(Frame& f) {
    if (!format_menu_open)
        return;
    move_in_menu();
    const ui::MenuResult menu = ui::draw_format_menu(
        f.area.menu(), f.layout, format, format_menu_toggled_at, f.t, f.menu_toggled, menu_item);
    f.moving |= menu.unfolding;
    if (menu.chosen) {
        format = *menu.chosen;
        format_menu_open = false;
        settings::save_settings(folder, format);
    } else if (menu.close) {
        format_menu_open = false;
    }
}

// The bottom line: the folder with its "[CHANGER]" action, and the footer.
void DownloaderApp::draw_folder_line(const Frame& f) {
    const ui::Rect label = ui::draw_folder_label(f.area.main(), f.layout, folder);
    if (ui::draw_folder_action(f.area.main(), f.layout, label, f.running,
                               focus == ui::Focus::Change) ||
        activated(f, ui::Focus::Change))
        pick_folder();
    ui::draw_footer(f.area.main(), f.layout);
}

// Confetti falls on the "fx" layer; the frame that removes the last square asks for one more,
// which draws none.
void DownloaderApp::drop_confetti(Frame& f) {
    if (particles.empty())
        return;
    f.moving = true;
    ui::advance_confetti(particles, f.dt, f.layout.screen.bottom);
    ui::draw_confetti(f.area.fx(), particles);
}

bool DownloaderApp::frame() {
    const ImGuiIO& io = ImGui::GetIO();
    const ui::FontBook fonts(*io.Fonts);
    const double t = ImGui::GetTime();
    const float dt = std::min(io.DeltaTime, 0.05f);

    update_status(t);
    const bool running = job::is_running(status);
    const ui::TitleMeasure measure(fonts);
    const ui::ScreenLayout layout =
        ui::compute_layout(ui::display_rect(), t, error_flash_at, measure);
    // The content area: white, covering the window, with the "menu" and "fx" layers above.
    const ui::ScreenArea area(
        fonts, format_menu_open ? std::optional(ui::menu_rect(layout)) : std::nullopt);
    const ui::ButtonMode mode = !running                          ? ui::ButtonMode::Download
                                : job::cancel_was_requested(*job) ? ui::ButtonMode::Cancelling
                                                                  : ui::ButtonMode::Cancel;
    Frame f{t, dt, layout, area, running, mode};
    f.moving = ui::draw_header(area.main(), layout, t);
    read_keys(f);
    draw_input_row(f);
    const job::JobState snapshot = draw_panel(f);
    draw_menu(f);
    draw_folder_line(f);
    note_texts(fonts, snapshot);
    drop_confetti(f);
    // New characters are drawn once the atlas has them: in the next frame, asked for here.
    return running || f.moving || glyphs.pending();
}

void DownloaderApp::on_exit() {
    if (job::is_running(status))
        job::stop_job_on_exit(*job);
}

}  // namespace zv::app
