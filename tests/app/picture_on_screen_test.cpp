// A scripted run of the screen, frame by frame at the display's rate: with frames whose drawing
// did not change left unpresented, the screen must show at every frame time exactly the picture
// that presenting every frame would show.
#include "app/picture_on_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/app_driver.h"
#include "ui/link_field.h"

namespace zv::app {
namespace {

bool same_quad(const test::Quad& a, const test::Quad& b) {
    return a.rect == b.rect && a.colour == b.colour && a.solid == b.solid &&
           a.uv_min.x == b.uv_min.x && a.uv_min.y == b.uv_min.y && a.uv_max.x == b.uv_max.x &&
           a.uv_max.y == b.uv_max.y && a.clip == b.clip && a.list == b.list && a.layer == b.layer;
}

bool same_picture(const std::vector<test::Quad>& a, const std::vector<test::Quad>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_quad(a[i], b[i]))
            return false;
    }
    return true;
}

// Whether any of the quad's pixels lie outside `box`.
bool reaches_outside(const test::Quad& q, const PixelBox& box) {
    const float left = std::max(q.rect.left, q.clip.left);
    const float top = std::max(q.rect.top, q.clip.top);
    const float right = std::min(q.rect.right, q.clip.right);
    const float bottom = std::min(q.rect.bottom, q.clip.bottom);
    if (right <= left || bottom <= top)
        return false;
    return left < box.x0 || top < box.y0 || right > box.x1 || bottom > box.y1;
}

std::vector<test::Quad> outside(const std::vector<test::Quad>& quads, const PixelBox& box) {
    std::vector<test::Quad> found;
    std::copy_if(quads.begin(), quads.end(), std::back_inserter(found),
                 [&](const test::Quad& q) { return reaches_outside(q, box); });
    return found;
}

class PictureOnScreenRun : public ::testing::Test {
  protected:
    // One frame as the shell makes it; whether it was presented. A frame left unpresented must
    // draw what the screen already shows. A frame presented is drawn again only inside its
    // changed area: outside it the pixels stay those of the picture before, so both pictures
    // must draw every pixel there with the same quads in the same order.
    bool frame() {
        const std::vector<test::Quad> quads = driver_.frame();
        ++frames_;
        if (shown_.take_if_changed(*ImGui::GetDrawData())) {
            const PixelBox& box = shown_.changed_area();
            EXPECT_TRUE(same_picture(outside(on_screen_, box), outside(quads, box)))
                << "outside the area redrawn at t = " << driver_.t;
            changed_pixels_ = static_cast<long>(box.x1 - box.x0) * (box.y1 - box.y0);
            on_screen_ = quads;
            ++presented_;
            return true;
        }
        EXPECT_TRUE(same_picture(quads, on_screen_)) << "unpresented frame at t = " << driver_.t;
        return false;
    }
    void frames_until(double end) {
        while (driver_.t + test::AppDriver::FRAME <= end)
            frame();
    }
    void click(ImVec2 p) {
        driver_.screen.set_pointer(p);
        frame();
        driver_.screen.set_button(true);
        frame();
        driver_.screen.set_button(false);
        frame();
    }
    void set_progress(float progress, std::string stage) {
        driver_.app.job->with_lock([&](job::JobState& s) {
            s.progress = progress;
            s.stage = std::move(stage);
            s.detail = "12.0 MiB · 1.2 MiB/s";
        });
    }
    // A job started with the button, with the pointer at rest afterwards.
    void start_a_job(const ui::ScreenLayout& layout) {
        driver_.app.url = "https://www.youtube.com/watch?v=abc";
        click(test::centre_of(layout.download_button));
        ASSERT_TRUE(job::is_running(driver_.app.status));
        rest_the_pointer();
    }
    // The pointer away from every control, so hovering changes nothing.
    void rest_the_pointer() { driver_.screen.set_pointer({5.0f, 5.0f}); }

    test::AppDriver driver_;
    PictureOnScreen shown_;
    std::vector<test::Quad> on_screen_;
    int frames_ = 0;
    int presented_ = 0;
    long changed_pixels_ = 0;  // of the last frame presented
};

TEST_F(PictureOnScreenRun, EveryFrameTimeShowsThePictureOfThatFrame) {
    // The intro: the typewriter, the fades, the row opening.
    frames_until(2.5);
    const ui::ScreenLayout layout = driver_.layout();

    // A download with progress in steps, as a worker writes it.
    click(test::centre_of(ui::link_field_rect(layout)));
    driver_.screen.type("https://www.youtube.com/watch?v=abc");
    frame();
    click(test::centre_of(layout.download_button));
    ASSERT_TRUE(job::is_running(driver_.app.status));
    rest_the_pointer();
    const int frames_before_job = frames_;
    const int presented_before_job = presented_;
    // A few per cent a second in small steps, as yt-dlp reports a download.
    for (int step = 1; step <= 16; ++step) {
        set_progress(step / 200.0f, "TÉLÉCHARGEMENT");
        frames_until(driver_.t + 0.25);
    }
    frames_until(driver_.t + 1.0);  // the bar settles; the head still blinks
    const int job_frames = frames_ - frames_before_job;
    const int job_presented = presented_ - presented_before_job;
    EXPECT_LT(job_presented * 2, job_frames) << job_presented << " of " << job_frames;

    // Done: the flash, the fade and the confetti.
    driver_.app.job->with_lock([](job::JobState& s) {
        s.outcome = job::Success{std::filesystem::path("/tmp/la vidéo.mp4")};
    });
    frames_until(driver_.t + 2.5);
    ASSERT_TRUE(std::holds_alternative<job::Done>(driver_.app.status));
    EXPECT_TRUE(driver_.app.particles.empty());

    // A second job that fails: the shake and the error's fade.
    click(test::centre_of(layout.download_button));
    ASSERT_TRUE(job::is_running(driver_.app.status));
    rest_the_pointer();
    frames_until(driver_.t + 0.3);
    driver_.app.job->with_lock([](job::JobState& s) { s.outcome = job::Failure{"LIEN INVALIDE"}; });
    frames_until(driver_.t + 1.0);
    ASSERT_TRUE(std::holds_alternative<job::Failed>(driver_.app.status));

    // The menu unfolding and folding again.
    click(test::centre_of(layout.format_button));
    ASSERT_TRUE(driver_.app.format_menu_open);
    frames_until(driver_.t + 0.5);
    click(test::centre_of(layout.format_button));
    ASSERT_FALSE(driver_.app.format_menu_open);
    frames_until(driver_.t + 0.5);

    // Idle at the end: nothing more to present.
    const int presented_when_idle = presented_;
    frames_until(driver_.t + 1.0);
    EXPECT_EQ(presented_, presented_when_idle);
}

TEST_F(PictureOnScreenRun, InputDuringARunningJobIsPresentedInTheNextFrame) {
    frames_until(2.5);
    const ui::ScreenLayout layout = driver_.layout();
    start_a_job(layout);
    set_progress(0.5f, "TÉLÉCHARGEMENT");
    frames_until(driver_.t + 1.0);

    // The current code draws an input's effect in the frame that reads it or in the next (the
    // field takes the focus in the next frame; the lift's first step shows in the next), so
    // each input comes between two blinks of the bar's head, when the picture stands still,
    // and the next two frames must present the change.
    const auto answered = [&](auto input) {
        int still = 0;
        while (still < 3 && driver_.t < 9.0)
            still = frame() ? 0 : still + 1;
        EXPECT_EQ(still, 3) << "the running screen never stood still";
        const std::vector<test::Quad> before = on_screen_;
        input();
        const bool first = frame();
        const bool second = frame();
        return (first || second) && !same_picture(on_screen_, before);
    };
    EXPECT_TRUE(answered([&] { driver_.screen.set_key(ImGuiKey_Tab, true); }));
    driver_.screen.set_key(ImGuiKey_Tab, false);
    EXPECT_TRUE(answered([&] { driver_.screen.set_pointer(test::centre_of(layout.download_button)); }));
}

// While a job runs, a frame changes the panel's cells and figures: only they are drawn again,
// never the whole window.
TEST_F(PictureOnScreenRun, ARunningJobRedrawsOnlyWhatChangedInThePanel) {
    frames_until(2.5);
    const ui::ScreenLayout layout = driver_.layout();
    start_a_job(layout);
    frames_until(driver_.t + 0.5);
    const long screen = 980L * 620L;
    for (int step = 1; step <= 12; ++step) {
        set_progress(step / 100.0f, "TÉLÉCHARGEMENT");
        const int before = presented_;
        while (driver_.t < 2.5 + 0.5 + step * 0.25) {
            if (frame()) {
                EXPECT_GT(changed_pixels_, 0);
                EXPECT_LT(changed_pixels_ * 8, screen) << "at t = " << driver_.t;
            }
        }
        EXPECT_GT(presented_, before) << "the bar never moved at step " << step;
    }
}

}  // namespace
}  // namespace zv::app
