#include "app/downloader_app.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/settings.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "ui/bottom_line.h"
#include "ui/folder_action.h"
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

void DownloaderApp::pick_folder() {
    // The dialog blocks this thread; no frame is drawn until it closes.
    if (std::optional<std::filesystem::path> chosen = platform::pick_folder(folder)) {
        folder = std::move(*chosen);
        save_settings(folder, format);
    }
}

bool DownloaderApp::frame() {
    const ImGuiIO& io = ImGui::GetIO();
    const ui::FontBook fonts(*io.Fonts);
    const double t = ImGui::GetTime();
    const float dt = std::min(io.DeltaTime, 0.05f);

    job::take_outcome(*job, status, t, error_flash_at);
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

    const ui::Painter row = area.main().clipped(ui::reveal_clip(layout));
    const bool enter = ui::draw_link_field(row, layout, url, running);
    if (enter && !running)
        start_job(t);
    const bool toggled =
        ui::draw_format_button(row, layout, job::format_label(format), format_menu_open, running);
    if (toggled) {
        format_menu_open = !format_menu_open;
        format_menu_toggled_at = t;
    }
    const ui::ButtonMode mode = !running                            ? ui::ButtonMode::Download
                                : job::cancel_was_requested(*job) ? ui::ButtonMode::Cancelling
                                                                  : ui::ButtonMode::Cancel;
    if (ui::draw_download_button(row, layout, mode, lift, t)) {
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
                           {shown_progress, celebrated, particles, random});
    moving |= panel.animating;
    if (const auto* done = std::get_if<job::Done>(&status); done && panel.open_clicked)
        platform::show_result(done->final_path, folder);

    if (format_menu_open) {
        const ui::MenuResult menu =
            ui::draw_format_menu(area.menu(), layout, format, format_menu_toggled_at, t, toggled);
        moving |= menu.unfolding;
        if (menu.chosen) {
            format = *menu.chosen;
            format_menu_open = false;
            save_settings(folder, format);
        } else if (menu.close) {
            format_menu_open = false;
        }
    }

    const ui::Rect label = ui::draw_folder_label(area.main(), layout, folder);
    if (ui::draw_folder_action(area.main(), layout, label, running))
        pick_folder();
    ui::draw_footer(area.main(), layout);

    // Confetti falls on the "fx" layer; the frame that removes the last square asks for one
    // more, which draws none.
    const bool confetti = !particles.empty();
    if (confetti) {
        ui::advance_confetti(particles, dt, layout.screen.bottom);
        ui::draw_confetti(area.fx(), particles);
    }

    return running || moving || confetti;
}

void DownloaderApp::on_exit() {
    if (job::is_running(status))
        job::stop_job_on_exit(*job);
}

}  // namespace zv::app
