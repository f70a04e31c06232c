#pragma once
// The application object driven frame by frame on the headless toolkit, with the pointer and the
// keys in the test's hands. Jobs that the screen starts get a fresh record but no worker: the
// test writes into the record what a worker would. Header-only, like headless_screen.h.
#include <string>
#include <utility>
#include <vector>

#include "app/downloader_app.h"
#include "support/headless_screen.h"
#include "ui/font_book.h"
#include "ui/screen_layout.h"
#include "ui/title_measure.h"

namespace zv::test {

class AppDriver {
  public:
    static constexpr double FRAME = 1.0 / 60.0;

    explicit AppDriver(std::filesystem::path folder = "/tmp",
                       job::OutputFormat format = job::OutputFormat::Mp4,
                       ImVec2 display = {980.0f, 620.0f})
        : screen(display), app(std::move(folder), format), display_(display) {
        app.job_options.launch = [](job::ThreadBody) -> Status { return Ok{}; };
    }

    HeadlessScreen screen;
    app::DownloaderApp app;
    double t = 0.0;      // frame time of the last frame
    bool again = false;  // the last frame's request for another one

    std::vector<Quad> frame_at(double when) {
        t = when;
        screen.begin_frame(t);
        again = app.frame();
        return screen.end_frame();
    }
    std::vector<Quad> frame(double step = FRAME) { return frame_at(t + step); }

    // Frames up to a moment when the intro is over, the row is open and the link field has
    // taken the keyboard (the toolkit gives it in the second frame after the request).
    void open_the_row() {
        frame_at(0.5);
        frame_at(1.9);
        frame_at(2.0);
        frame_at(2.0 + FRAME);
    }

    // The status as if its outcome had been taken in the frame at `since`.
    void show(job::JobStatus status, double since) {
        app.status = std::move(status);
        app.status_since = since;
    }

    void set_display(ImVec2 size) {
        display_ = size;
        screen.set_display(size);
    }

    // The layout of the next frame (no shake runs in the frames that use it).
    ui::ScreenLayout layout() const {
        const ui::FontBook fonts = screen.fonts();
        return ui::compute_layout({0, 0, display_.x, display_.y}, t, app.error_flash_at,
                                  ui::TitleMeasure(fonts));
    }

    // Moves the pointer there and draws a frame, so the toolkit knows what lies under it.
    std::vector<Quad> point_at(ImVec2 p) {
        screen.set_pointer(p);
        return frame();
    }
    // Press and release of the primary button at `p`, one frame each; the release frame's quads.
    std::vector<Quad> click(ImVec2 p) {
        point_at(p);
        screen.set_button(true);
        frame();
        screen.set_button(false);
        return frame();
    }
    // A key pressed in one frame and released in the next; the press frame's quads.
    std::vector<Quad> press(ImGuiKey key) {
        screen.set_key(key, true);
        std::vector<Quad> quads = frame();
        screen.set_key(key, false);
        frame();
        return quads;
    }

    // The texts drawn in the body font at `size`.
    std::vector<HeadlessScreen::DrawnText> texts(const std::vector<Quad>& quads, int size) const {
        return HeadlessScreen::drawn_texts(quads, *screen.fonts().font(ui::Face::Body, size));
    }
    // The first text drawn at `size` that starts with `prefix`; empty text when there is none.
    HeadlessScreen::DrawnText text_starting(const std::vector<Quad>& quads, int size,
                                            std::string_view prefix) const {
        for (HeadlessScreen::DrawnText& text : texts(quads, size)) {
            if (text.text.starts_with(prefix))
                return text;
        }
        return {};
    }

  private:
    ImVec2 display_;
};

inline ImVec2 centre_of(const ui::Rect& r) {
    return {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
}

}  // namespace zv::test
