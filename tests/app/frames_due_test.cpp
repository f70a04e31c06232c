// The window builds a frame only when the screen is due to change: an animation's next step, a
// change of the job record, or input. Played on the headless toolkit at the refreshes of a display, the frames built only when due must show at every refresh what a frame built at every
// refresh shows.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/app_driver.h"
#include "ui/next_frame.h"

namespace zv::app {
namespace {

using test::AppDriver;
using test::Quad;

// A 64 Hz display: its frame times and steps are exact in binary, so that both plays see the
// same moments to the last bit, also where a step of an animation falls on a refresh.
constexpr double FRAME = 1.0 / 64.0;

// What happens at one refresh of the display before its frame: the user starts a job (input, so
// the shell builds that frame and two more), or the worker writes into the record.
struct SceneStep {
    int frame;
    bool start = false;
    std::function<void(job::JobState&)> write = {};
};

// The intro, a job that analyses, downloads with its figures moving, converts, and finishes in
// confetti and the done line's fade.
std::vector<SceneStep> job_scene() {
    const auto progress = [](float value, std::string detail) {
        return [value, detail](job::JobState& s) {
            s.stage = "VIDÉO";
            s.indeterminate = false;
            s.progress = value;
            s.detail = detail;
        };
    };
    return {
        {150, true},
        {152, false, [](job::JobState& s) {
             s.stage = "ANALYSE DU LIEN";
             s.indeterminate = true;
         }},
        {190, false, [](job::JobState& s) { s.video_title = "Un titre"; }},
        {200, false, progress(0.02f, "0,1 MO / 5,0 MO · 1,0 MO/S")},
        {221, false, progress(0.1f, "0,5 MO / 5,0 MO · 1,2 MO/S")},
        {247, false, progress(0.37f, "1,9 MO / 5,0 MO · 1,3 MO/S")},
        {248, false, progress(0.38f, "1,9 MO / 5,0 MO · 1,3 MO/S")},
        {290, false, progress(0.9f, "4,5 MO / 5,0 MO · 1,1 MO/S")},
        {330, false, [](job::JobState& s) {
             s.stage = "FINALISATION";
             s.indeterminate = false;
             s.progress = 1.0f;
             s.detail = "42 %";
         }},
        {400, false, [](job::JobState& s) {
             s.outcome = job::Success{std::filesystem::path("/out/Un titre.mp4")};
         }},
    };
}

// A quad as kept past its toolkit context, whose window names its layer points into.
struct Drawn {
    ui::Rect rect;
    ImU32 colour = 0;
    bool solid = false;
    float uv[4] = {};
    ui::Rect clip;
    int list = 0;
    std::string layer;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> kept(const std::vector<Quad>& quads) {
    std::vector<Drawn> drawn;
    for (const Quad& q : quads) {
        drawn.push_back({q.rect, q.colour, q.solid, {q.uv_min.x, q.uv_min.y, q.uv_max.x, q.uv_max.y},
                         q.clip, q.list, std::string(q.layer)});
    }
    return drawn;
}

struct Played {
    std::vector<std::vector<Drawn>> shown;  // the picture on the screen at each refresh
    int built = 0;                         // frames built
    int built_while_running = 0;           // of them, between the start and the outcome
};

// Plays `scene` for `frames` refreshes. `every_frame`: a frame at each refresh, as before;
// otherwise only when the last frame said one is due, when the record called its wake, and for
// input, as the shell does.
Played play(const std::vector<SceneStep>& scene, int frames, bool every_frame) {
    AppDriver driver;
    driver.screen.io().ConfigInputTextCursorBlink = false;  // as the shell sets it
    driver.app.random.seed(7);  // the same confetti in both plays
    driver.app.refresh_interval = FRAME;
    bool woken = false;
    driver.app.job_options.on_change = [&woken] { woken = true; };
    Played played;
    std::vector<Drawn> picture;
    int next_due = 0;
    int input_frames = 0;
    std::size_t step = 0;
    bool running = false;
    for (int n = 0; n < frames; ++n) {
        for (; step < scene.size() && scene[step].frame == n; ++step) {
            if (scene[step].start) {
                // As the button's click does, with a worker played by the scene.
                driver.app.job = job::make_shared_job(driver.app.job_options.on_change);
                driver.app.status = job::Running{};
                input_frames = 3;
                running = true;
            } else {
                driver.app.job->with_lock(scene[step].write);
            }
        }
        const bool due = every_frame || n >= next_due || woken || input_frames > 0;
        if (due) {
            woken = false;
            input_frames = std::max(0, input_frames - 1);
            picture = kept(driver.frame_at(n * FRAME));
            ++played.built;
            running = running && job::is_running(driver.app.status);
            played.built_while_running += running ? 1 : 0;
            const double wait = driver.app.next_frame_in;
            // The display shows it at the first refresh at or after its moment.
            next_due = wait == ui::NEVER
                           ? INT_MAX
                           : std::max(n + 1, static_cast<int>(std::ceil(n + wait / FRAME - 1e-6)));
        }
        played.shown.push_back(picture);
    }
    return played;
}

TEST(FramesDue, FramesBuiltOnlyWhenDueShowWhatAFrameAtEveryRefreshShows) {
    const std::vector<SceneStep> scene = job_scene();
    constexpr int FRAMES = 560;  // the confetti has left and the fade is over
    const Played every = play(scene, FRAMES, true);
    const Played due = play(scene, FRAMES, false);
    for (int n = 0; n < FRAMES; ++n) {
        ASSERT_TRUE(every.shown[n] == due.shown[n]) << "refresh " << n;
    }
    // The job ran 250 refreshes, with the gap moving, then a blinking head and a gliding bar.
    EXPECT_EQ(every.built_while_running, 250);
    EXPECT_LT(due.built_while_running, every.built_while_running / 2);
    EXPECT_LT(due.built, every.built / 2);
}

}  // namespace
}  // namespace zv::app
