#pragma once
// The application object: all interface state kept from one frame to the next, and the frame
// cycle around the drawing. Built once before the first frame; only the interface thread
// touches it. It keeps no handle to the toolkit, the window or any thread.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/fallback_glyphs.h"
#include "app/fonts.h"
#include "app/item_map.h"
#include "app/job_signals.h"
#include "download/job/job_status.h"
#include "download/job/output_format.h"
#include "download/job_runner.h"
#include "download/shared/shared_job.h"
#include "platform/accessible_tree.h"
#include "ui/confetti.h"
#include "ui/download_button.h"
#include "ui/keyboard_focus.h"
#include "ui/linear_animation.h"
#include "ui/particle.h"
#include "ui/ready_field.h"

namespace zv::app {

class DownloaderApp {
  public:
    // `folder` and `format` come from the settings; every other field starts as below.
    DownloaderApp(std::filesystem::path folder, job::OutputFormat format);

    // One frame, between the toolkit's new frame and its render, with the toolkit's current
    // context: draws the whole screen and handles this frame's input. Returns whether the next
    // frame must be built at once (a job runs or something moves); otherwise the shell waits
    // for input. The shell presents a frame only when its drawing differs from the picture on
    // the screen, so a frame that draws the same as the last one costs no rendering.
    bool frame();
    // Set by each frame: seconds from its moment until the screen next changes by itself (a
    // step of an animation, 0 while something moves at every frame); ui::NEVER when only input
    // or a change of the job record (which calls job_options.on_change) can change it.
    double next_frame_in = 0.0;
    double refresh_interval = 1.0 / 60.0;  // seconds of one display refresh (the shell's)

    // Between frames, with the toolkit's current context: when the last frames showed
    // characters the fonts lack, builds the atlas again with them and returns true (the caller
    // makes the font texture again); otherwise changes nothing and returns false.
    bool refresh_fonts(ImGuiIO& io);

    // The window is closing: a job still running has its child processes ended before this
    // returns, so no yt-dlp or ffmpeg goes on unseen after the program.
    void on_exit();

    std::string url;               // the link as typed or pasted
    std::filesystem::path folder;  // output folder of the next job
    std::string folder_note;       // why the saved folder is not `folder`, until one is picked
    job::OutputFormat format;      // format of the next job
    std::vector<ui::Particle> particles;  // confetti still on screen
    job::JobStatus status = job::Idle{};
    double status_since = 0.0;  // frame time at which the outcome in `status` was taken
    job::SharedJobHandle job = job::make_shared_job();  // the record the panel reads
    bool format_menu_open = false;
    double format_menu_toggled_at = 0.0;          // frame time of the last toggle
    double error_flash_at = -10.0;                // frame time of the last shake; none at start-up
    float shown_progress = 0.0f;                  // the bar's smoothed fraction
    bool bar_measured = false;                    // the running job has shown a share
    bool celebrated = false;                      // the done bar has burst into confetti
    ui::LinearAnimation lift{ui::LIFT_DURATION};  // the download button's "lift"
    ui::ConfettiRandom random{std::random_device{}()};  // seeded once per program
    job::JobOptions job_options;        // where jobs find their tools and threads; defaults in use
    ui::Focus focus = ui::Focus::None;  // the control that Space and Enter activate
    bool field_had_focus = false;       // the link field had the keyboard in the last frame
    bool field_scrolled = false;        // the last frame showed the link scrolled from its start
    double no_link_at = -10.0;          // frame time of the last paste that held no link
    bool open_shown = false;            // the last frame showed "[OUVRIR LE DOSSIER]"
    // The outcome (its status_since) whose folder nothing could open, as the opener's thread
    // reports it; -1: none. Shared with that thread, which may outlive the application.
    std::shared_ptr<std::atomic<double>> folder_unshown_for =
        std::make_shared<std::atomic<double>>(-1.0);
    bool open_unshown = false;  // this frame shows that notice in the open action's place
    bool retry_shown = false;           // the last frame showed the retry with cookies
    bool error_shown = false;           // the last frame showed an error line
    bool error_wrapped = false;         // on two lines
    float actions_lower = 0.0f;         // how far the panel's lines pushed its actions down
    ui::Rect open_box{};                // the open-folder action's, when it shares its line
    ui::Rect retry_box{};               // the list's retry of its failures', beside it
    double error_copied_at = -10.0;     // frame time the error line was last copied
    std::optional<int> menu_item;       // the menu item the arrow keys stand on
    FallbackGlyphs glyphs;              // characters of the texts shown that the fonts lack
    ui::ReadyField ready_field;         // the link field's keyboard at the start and after a job
    int field_take_frames = 0;          // frames in a row that asked the field to take it
    // What the window shows of the job outside the screen, as of the last frame, and whether a
    // job ended in that frame.
    JobSignals signals = job_signals(job::Idle{}, 0.0f, false);
    bool job_ended = false;
    // The last frame, for the frame step after a wait (see frame_step): its moment, the moment
    // it said the next frame was due, whether it was not at rest, and the progress the bar
    // glided towards (none when no job ran).
    struct LastFrame {
        double at = 0.0;
        double due_at = 0.0;
        bool again = false;
        std::optional<float> glide_target;
    };
    LastFrame last_frame;
    // Whether each frame notes its items in `shown`, for the window tests' item map and for a
    // screen reader.
    bool report_items = false;
    ShownScreen shown;
    // What a screen reader asked for since the last frame: the next frame takes each as the
    // click (or the typing) it stands for, and empties the list.
    std::vector<platform::AccessRequest> requests;

  private:
    struct Frame;  // what the areas of one frame share
    static constexpr int FIELD_TAKE_FRAMES = 4;

    // The frame's areas, top to bottom, then the confetti above them all.
    void read_keys(Frame& current);
    void draw_input_row(Frame& current);
    job::JobState draw_panel(Frame& current);
    // At the frame's start: the frame step, and the bar's glide over refreshes without a frame.
    float frame_step(double now, float toolkit_step);
    void draw_menu(Frame& current);
    void draw_folder_line(const Frame& current);
    void drop_confetti(Frame& current);
    void note(ScreenItem item);
    // A control with an action that does what its click does.
    void note_control(ScreenItem item);
    void note_row(const Frame& current);
    void note_panel(const Frame& current, const job::JobState& snapshot);
    void note_menu(const Frame& current);
    void note_folder_line(const Frame& current, const ui::Rect& folder_label);
    void note_screen(const Frame& current);
    // A screen reader pressed `id` for this frame.
    static bool asked(const Frame& current, std::string_view id);
    // Space or Enter on `control` counts as its click in this frame.
    bool activated(const Frame& current, ui::Focus control) const;

    void note_texts(const ui::FontBook& fonts, const job::JobState& snapshot);
    void start_job(double now, unsigned first_video = 1, std::vector<unsigned> only = {});
    void retry_failures(const job::ListSummary& list, double now);
    void copy_text(const std::string& text, double now);
    void update_status(double now);
    void retry_with_cookies(std::string_view browser, unsigned first_video, double now);
    void pick_folder();
    void copy_error(const job::Failed& failed, double now);
    void toggle_menu(double now, bool by_keyboard);
    // Moves the focus on a Tab; what the link field must do about it.
    ui::FieldFocus move_focus(const ui::FocusKeys& keys, const ui::FocusTargets& targets);
    void follow_the_field(bool field_focused);
    void move_in_menu();

    AddedGlyphs added_glyphs_;  // the atlas's configuration points into it
};

}  // namespace zv::app
