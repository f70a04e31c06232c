#include "app/downloader_app.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "ui/bottom_line.h"
#include "ui/font_book.h"
#include "ui/header.h"
#include "ui/input_row.h"
#include "ui/screen_area.h"
#include "ui/screen_layout.h"
#include "ui/title_measure.h"

namespace zv::app {

DownloaderApp::DownloaderApp(std::filesystem::path folder, job::OutputFormat format)
    : folder(std::move(folder)), format(format) {}

bool DownloaderApp::frame() {
    const ImGuiIO& io = ImGui::GetIO();
    const ui::FontBook fonts(*io.Fonts);

    // The content area: white, covering the window, with the "menu" and "fx" layers above.
    const ui::ScreenArea area(fonts);

    const double t = ImGui::GetTime();
    const float dt = std::min(io.DeltaTime, 0.05f);
    (void)dt;  // the job panel and the confetti advance by it

    job::take_outcome(*job, status, t, error_flash_at);
    // Whether a job runs is decided here for the whole frame: a job started by a click in this
    // frame counts from the next frame on.
    const bool running = job::is_running(status);

    const ui::TitleMeasure measure(fonts);
    const ui::ScreenLayout layout = ui::compute_layout(area.screen(), t, error_flash_at, measure);
    bool moving = false;

    moving |= ui::draw_header(area.main(), layout, t);

    const ui::Painter row = area.main().clipped(ui::reveal_clip(layout));
    ui::draw_input_row_at_rest(row, layout, job::format_label(format), running);
    moving |= layout.reveal < 1.0f || ui::shake_running(t, error_flash_at);

    // Job panel: drawn with the main painter from this frame's snapshot of the job record.
    const job::JobState snapshot = job->snapshot();
    (void)snapshot;

    // Format menu, on the "menu" layer, while open.

    ui::draw_folder_label(area.main(), layout, folder);
    // The folder's "[CHANGER]" action follows the label.
    ui::draw_footer(area.main(), layout);

    // Confetti, on the "fx" layer.

    return running || moving || !particles.empty();
}

}  // namespace zv::app
