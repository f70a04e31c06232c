#pragma once
// Whole downloads through the real program under a virtual X server: the link typed and the
// buttons clicked with xdotool, Debian's yt-dlp and ffmpeg fetching from a server on 127.0.0.1,
// and what the window shows compared with the headless toolkit's drawing of the same state.
// The screenshots of the states are kept in the build folder, or in ZV_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/downloader_app.h"
#include "download/job/error_classifier.h"
#include "platform/process.h"
#include "support/app_driver.h"
#include "support/child_output.h"
#include "support/fake_tool.h"
#include "support/gui/linux/program_window.h"
#include "support/item_map_file.h"
#include "support/job_harness.h"
#include "support/linux/browser_profile.h"
#include "support/linux/mapped_libraries.h"
#include "support/linux/sample_media.h"
#include "support/linux/small_volume.h"
#include "support/linux/user_home.h"
#include "support/media_server.h"
#include "support/poll.h"
#include "support/process_table.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "ui/format_menu.h"
#include "ui/job_panel.h"
#include "ui/link_field.h"
#include "ui/palette.h"
#include "ui/panel_geometry.h"

namespace zv::app {

using namespace std::chrono_literals;

inline const std::filesystem::path PROGRAM =
    std::filesystem::path(ZV_BINARY_DIR) / "src/zovezavorarovero";

// The media server's port while screenshots are made (one case after the other in one process):
// the links are then those the Windows and package tests type and compare with docs/done.png.
// Otherwise the system's choice, since cases run side by side.
inline constexpr int SCREENSHOT_PORT = 39775;

inline std::filesystem::path screenshot_dir() {
    const char* dir = std::getenv("ZV_SCREENSHOT_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir)
                                          : std::filesystem::path(ZV_BINARY_DIR) / "screenshots";
}

// The line of the panel in letters of `size` that the headless toolkit draws in `status`, as a
// mask to find on the real window, below `below` when given. `title` fills the job record first.
inline test::InkMask panel_line(const job::JobStatus& status, double since = 1.0,
                                const std::string& title = "", int size = 14, float below = 0.0f) {
    test::AppDriver driver;
    driver.open_the_row();
    driver.app.job->with_lock([&](job::JobState& s) { s.video_title = title; });
    driver.show(status, since);
    driver.frame_at(3.0);
    driver.app.particles.clear();
    const std::vector<test::Quad> quads = driver.frame_at(3.05);
    const ui::ScreenLayout layout = driver.layout();
    std::vector<test::Quad> line;
    for (const test::Quad& q : test::HeadlessScreen::glyphs_in(
             quads, *driver.screen.fonts().font(ui::Face::Body, size))) {
        if (q.rect.top > std::max(layout.row_bottom, below) && q.rect.bottom < layout.bottom_y - 10)
            line.push_back(q);
    }
    const ui::Rect box = test::bounding_box(line);
    return test::glyph_mask(driver.screen, line, box.grown(3.0f).intersected(layout.screen));
}

// The title line above the running bar, as the headless toolkit draws `title` once its atlas has
// taken the characters the fonts lack.
inline test::InkMask title_line(const job::JobState& state) {
    test::AppDriver driver;
    driver.open_the_row();
    driver.app.status = job::Running{};
    driver.app.job->with_lock([&](job::JobState& s) { s = state; });
    driver.frame();
    if (driver.app.refresh_fonts(driver.screen.io()))
        driver.screen.reload_atlas();
    const std::vector<test::Quad> quads = driver.frame();
    const ui::ScreenLayout layout = driver.layout();
    const float y = ui::panel_geometry(layout).first_line_y;
    std::vector<test::Quad> line;
    for (const test::Quad& q :
         test::HeadlessScreen::glyphs_in(quads, *driver.screen.fonts().font(ui::Face::Body, 14))) {
        if (q.rect.top < y + 10 && q.rect.bottom > y - 10 && q.rect.right < layout.row_mid)
            line.push_back(q);
    }
    const ui::Rect box = test::bounding_box(line);
    return test::glyph_mask(driver.screen, line, box.grown(3.0f).intersected(layout.screen));
}

// The first `letters` glyphs of the line below the running bar, as the headless toolkit draws
// them with this record.
inline test::InkMask second_line_start(const job::JobState& record, std::size_t letters) {
    test::AppDriver driver;
    driver.open_the_row();
    driver.app.status = job::Running{};
    driver.app.job->with_lock([&](job::JobState& s) { s = record; });
    const std::vector<test::Quad> quads = driver.frame();
    const float y = ui::panel_geometry(driver.layout()).second_line_y;
    std::vector<test::Quad> line;
    for (const test::Quad& q :
         test::HeadlessScreen::glyphs_in(quads, *driver.screen.fonts().font(ui::Face::Body, 13))) {
        if (q.rect.top < y + 10 && q.rect.bottom > y - 10)
            line.push_back(q);
    }
    std::sort(line.begin(), line.end(),
              [](const test::Quad& a, const test::Quad& b) { return a.rect.left < b.rect.left; });
    line.resize(std::min(line.size(), letters));
    const ui::Rect box = test::bounding_box(line);
    return test::glyph_mask(driver.screen, line, box.grown(2.0f));
}

inline test::InkMask title_line(const std::string& title) {
    job::JobState state;
    state.video_title = title;
    return title_line(state);
}

// The folder's "[CHANGER]" at the bottom of a window `size` wide, as the headless toolkit draws
// it: where it lies tells how the folder before it was shortened.
inline test::InkMask change_action(const std::filesystem::path& folder, ImVec2 size) {
    test::AppDriver driver(folder, job::OutputFormat::Mp4, size);
    driver.open_the_row();
    const std::vector<test::Quad> quads = driver.frame();
    const ui::ScreenLayout layout = driver.layout();
    std::vector<test::Quad> line;
    for (const test::Quad& q :
         test::HeadlessScreen::glyphs_in(quads, *driver.screen.fonts().font(ui::Face::Body, 13))) {
        if (q.rect.top > layout.bottom_y - 12 && q.rect.bottom < layout.bottom_y + 12 &&
            q.colour != ui::Muted)
            line.push_back(q);
    }
    const ui::Rect box = test::bounding_box(line);
    return test::glyph_mask(driver.screen, line, box.grown(3.0f).intersected(layout.screen));
}

class RealProgram : public ::testing::Test {
  protected:
    RealProgram() {
        test::make_sample_mp4(media_ / "sample.mp4");
        // About 800 kB, of which the server sends the first quarter through the held path: a
        // download of it is caught running however busy the machine, with its bar past a tenth.
        test::make_sample_mp4(media_ / "long.mp4", 16);
        std::filesystem::create_directories(out_);
        // What the program loads: this folder and MP4.
        std::ofstream(data_.bin().parent_path() / "config.txt")
            << "dir=" << out_.string() << "\nfmt=mp4\n";
        test::AppDriver driver;
        driver.open_the_row();
        layout_ = driver.layout();
    }
    ~RealProgram() override {
        if (program_) {
            if (window_)
                test::close_window(display_.name(), window_->id);
            (void)program_->wait();
        }
    }

    // Starts the program and waits for its window, and unless told otherwise for its row to be
    // open.
    void start(bool wait_for_the_row = true) {
        platform::Command command{
            PROGRAM,
            {},
            test::program_environment(display_.name(), data_.root(), home_ / "config")};
        command.environment.emplace_back("HOME", (home_ / "home").string());
        command.environment.emplace_back("ZV_ITEM_MAP", items_.path().string());
        // GTK's own dialog, as on a desktop without portals; nothing reaches the user's session.
        command.environment.emplace_back("GTK_USE_PORTAL", "0");
        // Off the accessibility bus, unless the case gives the program a session bus of its own.
        if (session_bus_.empty())
            command.environment.emplace_back("NO_AT_BRIDGE", "1");
        else
            command.environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", session_bus_);
        command.environment.emplace_back("GSETTINGS_BACKEND", "memory");
        command.environment.insert(command.environment.end(), extra_environment_.begin(),
                                   extra_environment_.end());
        auto child = platform::ChildProcess::start(command);
        ASSERT_TRUE(child) << child.error();
        program_.emplace(std::move(child.value()));
        ASSERT_TRUE(test::eventually(
            [&] { return (window_ = test::find_window(display_)).has_value(); }, 60s))
            << "no window";
        if (!wait_for_the_row)
            return;
        // The program says when the intro is over: a window not drawn yet is black, and would
        // pass for the open row.
        ASSERT_TRUE(map_shows("screen still", 60s)) << items_.text();
        const ui::Rect& button = layout_.download_button;
        ASSERT_TRUE(shows([&](const test::Screenshot& shot) {
            // The far corner of the download button shows only once the row is fully open.
            return shot.value(static_cast<int>(button.right) - 3,
                              static_cast<int>(button.top) + 3) < 24;
        }));
    }

    // Polls screenshots until `condition` holds for one (true) or the limit passes (false).
    template <class Condition>
    bool shows(Condition condition, std::chrono::milliseconds limit = 120s) {
        return test::eventually(
            [&] {
                last_ = test::grab(display_, *window_);
                return last_.complete() && condition(last_);
            },
            limit);
    }
    // The same, until two screenshots in a row meet it and are alike: nothing moves any more.
    template <class Condition>
    bool settles(Condition condition, std::chrono::milliseconds limit = 120s) {
        test::Screenshot previous;
        return shows(
            [&](const test::Screenshot& shot) {
                const bool still = condition(shot) && shot.rgb == previous.rgb;
                previous = shot;
                return still;
            },
            limit);
    }
    auto matching(const test::InkMask& mask) {
        return [&mask](const test::Screenshot& shot) { return test::mismatches(shot, mask) == 0; };
    }
    // A bar cell's colour in the window: 0 Ink, 232 Pale, 255 none.
    int cell(const test::Screenshot& shot, int l) const {
        const ui::Rect c = ui::panel_geometry(layout_).cell(l);
        return shot.value(static_cast<int>(c.left) + 5, static_cast<int>(c.top) + 7);
    }
    bool bar_shown(const test::Screenshot& shot) const {
        const int first = cell(shot, 0);
        return first < 24 || (first > 220 && first < 240);
    }

    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(display_.run(argv).status, 0) << arguments.front();
    }
    // What the program's Ctrl+V will find: xclip owns the clipboard (in the background, until
    // another owner takes it or the display ends). xclip returns before its background copy owns
    // it, and a paste meanwhile could find the last owner going: the clipboard is read back
    // until it gives the text.
    void set_clipboard(const std::string& text) {
        EXPECT_EQ(display_
                      .run({"sh", "-c", "printf %s \"$1\" | xclip -selection clipboard >/dev/null 2>&1",
                            "sh", text})
                      .status,
                  0);
        EXPECT_TRUE(test::eventually([&] { return clipboard() == text; }, 30s)) << text;
    }
    // The clipboard's text as another program reads it.
    std::string clipboard() { return display_.run({"xclip", "-o", "-selection", "clipboard"}).out; }
    // Until a line of the program's item map matches `pattern` whole (true), or the limit passes.
    bool map_shows(const std::string& pattern, std::chrono::milliseconds limit = 30s) {
        return test::eventually([&] { return items_.holds(pattern); }, limit);
    }
    // Gives the window the keyboard and waits until the program has seen it arrive: without a
    // window manager the window takes it only when told to, and keys sent before are lost.
    void take_keyboard() {
        xdotool({"windowfocus", "--sync", std::to_string(window_->id)});
        EXPECT_TRUE(map_shows("window focused")) << items_.text();
    }
    // Holds a key or a combination such as ctrl+a until the program has seen all of it down,
    // then lets go and waits until it has seen none: a tap quicker than a frame would be missed.
    void hold_key(const std::string& name) {
        const auto keys = 1 + std::count(name.begin(), name.end(), '+');
        xdotool({"keydown", name});
        EXPECT_TRUE(map_shows("keys " + std::to_string(keys))) << name << "\n" << items_.text();
        xdotool({"keyup", name});
        EXPECT_TRUE(map_shows("keys 0")) << name << "\n" << items_.text();
    }
    // Presses the left button at `p` in the window and lets go once the program has seen it
    // down; what the click does is for the caller to wait for.
    void press(ImVec2 p) {
        xdotool({"mousemove", std::to_string(window_->left + static_cast<int>(p.x)),
                 std::to_string(window_->top + static_cast<int>(p.y)), "mousedown", "1"});
        EXPECT_TRUE(map_shows("pointer down .*")) << items_.text();
        xdotool({"mouseup", "1"});
    }
    // The same, and waits until the program has seen the button up again.
    void click(ImVec2 p) {
        press(p);
        EXPECT_TRUE(map_shows("pointer up .*")) << items_.text();
    }
    // Types the link over what the field holds, and checks that the field shows it.
    void type_link(const std::string& link) {
        const test::InkMask shown = link_in_field(link);
        ASSERT_GT(shown.inked(), 50);
        take_keyboard();
        click(test::centre_of(ui::link_field_rect(layout_)));
        ASSERT_TRUE(map_shows("link .* focused")) << items_.text();
        hold_key("ctrl+a");
        xdotool({"type", "--delay", "5", link});
        ASSERT_TRUE(map_shows("text " + test::regex_escaped(link))) << items_.text();
        EXPECT_TRUE(shows(matching(shown), 20s)) << "the field does not show " << link;
    }
    // The link's glyphs in the field as the headless toolkit draws them.
    static test::InkMask link_in_field(const std::string& link) {
        test::AppDriver driver;
        driver.open_the_row();
        driver.app.url = link;
        const std::vector<test::Quad> quads = driver.frame();
        const ui::Rect field = ui::link_field_rect(driver.layout());
        std::vector<test::Quad> glyphs;
        for (const test::Quad& q : test::HeadlessScreen::glyphs_in(
                 quads, *driver.screen.fonts().font(ui::Face::Body, 16))) {
            if (field.contains(test::centre_of(q.rect)))
                glyphs.push_back(q);
        }
        return test::glyph_mask(driver.screen, glyphs, test::bounding_box(glyphs));
    }
    void press_download() { click(test::centre_of(layout_.download_button)); }
    // Keeps the last screenshot, the one that met the condition waited for.
    void save(const std::string& name) {
        EXPECT_TRUE(test::save_png(last_, screenshot_dir() / (name + ".png")));
    }
    // The running program's children named `name`: /proc's parent links.
    std::vector<int> children_named(const std::string& name) const {
        std::vector<int> found;
        for (const test::ProcessEntry& entry : test::processes()) {
            if (entry.parent == static_cast<int>(program_->pid()) && entry.name == name)
                found.push_back(entry.pid);
        }
        return found;
    }

    // First, so that the servers and programs started below all see it; the data folder beside
    // the output folder on the home's volume, as on a user's machine.
    test::UserHome home_{"zv-program"};
    test::TestDataHome data_{home_.path()};
    test::TempDir media_{"zv-media"};
    const std::filesystem::path out_ = home_ / "Musique";
    test::MediaServer server_{media_.path(), 200 * 1000,
                              std::getenv("ZV_SCREENSHOT_DIR") != nullptr ? SCREENSHOT_PORT : 0};
    test::VirtualDisplay display_{1280, 800};
    ui::ScreenLayout layout_;
    test::ItemMapFile items_{home_ / "items.txt"};
    test::Environment extra_environment_;  // set before start()
    std::string session_bus_;  // the program's session bus; none: it stays off the bus
    std::optional<platform::ChildProcess> program_;
    std::optional<test::WindowInfo> window_;
    test::Screenshot last_;
};

}  // namespace zv::app
