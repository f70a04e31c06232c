// Whole downloads through the real program under a virtual X server: the link typed and the
// buttons clicked with xdotool, Debian's yt-dlp and ffmpeg fetching from a server on 127.0.0.1,
// and what the window shows compared with the headless toolkit's drawing of the same state.
// The screenshots of the five states are kept in the build folder, or in ZV_SCREENSHOT_DIR.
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
#include "support/linux/browser_profile.h"
#include "support/job_harness.h"
#include "support/linux/mapped_libraries.h"
#include "support/linux/sample_media.h"
#include "support/linux/small_volume.h"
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
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path PROGRAM = fs::path(ZV_BINARY_DIR) / "src/zovezavorarovero";

fs::path screenshot_dir() {
    const char* dir = std::getenv("ZV_SCREENSHOT_DIR");
    return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path(ZV_BINARY_DIR) / "screenshots";
}

// The line of the panel in letters of `size` that the headless toolkit draws in `status`, as a
// mask to find on the real window. `title` fills the job record first.
test::InkMask panel_line(const job::JobStatus& status, double since = 1.0,
                         const std::string& title = "", int size = 14) {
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
        if (q.rect.top > layout.row_bottom && q.rect.bottom < layout.bottom_y - 10)
            line.push_back(q);
    }
    const ui::Rect box = test::bounding_box(line);
    return test::glyph_mask(driver.screen, line, box.grown(3.0f).intersected(layout.screen));
}

// The title line above the running bar, as the headless toolkit draws `title` once its atlas has
// taken the characters the fonts lack.
test::InkMask title_line(const job::JobState& state) {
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
test::InkMask second_line_start(const job::JobState& record, std::size_t letters) {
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

test::InkMask title_line(const std::string& title) {
    job::JobState state;
    state.video_title = title;
    return title_line(state);
}

// The folder's "[CHANGER]" at the bottom of a window `size` wide, as the headless toolkit draws
// it: where it lies tells how the folder before it was shortened.
test::InkMask change_action(const std::filesystem::path& folder, ImVec2 size) {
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
        fs::create_directories(out_);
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
        // GTK's own dialog, as on a desktop without portals; nothing reaches the user's session.
        command.environment.emplace_back("GTK_USE_PORTAL", "0");
        command.environment.emplace_back("NO_AT_BRIDGE", "1");
        command.environment.emplace_back("GSETTINGS_BACKEND", "memory");
        auto child = platform::ChildProcess::start(command);
        ASSERT_TRUE(child) << child.error();
        program_.emplace(std::move(child.value()));
        ASSERT_TRUE(test::eventually(
            [&] { return (window_ = test::find_window(display_)).has_value(); }, 60s))
            << "no window";
        if (!wait_for_the_row)
            return;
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
    // another owner takes it or the display ends).
    void set_clipboard(const std::string& text) {
        EXPECT_EQ(display_
                      .run({"sh", "-c", "printf %s \"$1\" | xclip -selection clipboard >/dev/null 2>&1",
                            "sh", text})
                      .status,
                  0);
    }
    // Held for a while: the toolkit reads keys once a frame and misses a quicker tap.
    void hold_key(const std::string& name) {
        xdotool({"keydown", name, "sleep", "0.15", "keyup", name});
    }
    void click(ImVec2 p) {
        xdotool({"mousemove", std::to_string(window_->left + static_cast<int>(p.x)),
                 std::to_string(window_->top + static_cast<int>(p.y)), "click", "1"});
    }
    // Types the link into the field until the field shows it. Without a window manager the
    // window takes the keyboard only when told to, and on a busy machine a click or keys sent
    // before the toolkit has seen the focus arrive are lost; so a field that does not show the
    // whole link has its text selected and typed over again, a bounded number of times.
    void type_link(const std::string& link) {
        const test::InkMask shown = link_in_field(link);
        ASSERT_GT(shown.inked(), 50);
        for (int attempt = 0; attempt < 4; ++attempt) {
            xdotool({"windowfocus", "--sync", std::to_string(window_->id)});
            click(test::centre_of(ui::link_field_rect(layout_)));
            // Held for a while: the toolkit reads keys once a frame and misses a quicker tap.
            xdotool({"keydown", "ctrl+a", "sleep", "0.1", "keyup", "ctrl+a"});
            xdotool({"type", "--delay", "5", link});
            if (shows(matching(shown), 10s))
                return;
        }
        ADD_FAILURE() << "the field never showed " << link;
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

    test::TempDir home_{"zv-program"};
    test::TestDataHome data_;
    test::TempDir media_{"zv-media"};
    const fs::path out_ = home_ / "Musique";
    test::MediaServer server_{media_.path(), 200 * 1000};
    test::VirtualDisplay display_{1280, 800};
    ui::ScreenLayout layout_;
    std::optional<platform::ChildProcess> program_;
    std::optional<test::WindowInfo> window_;
    test::Screenshot last_;
};

TEST_F(RealProgram, TypesALinkPicksMp3AndGetsTheFile) {
    start();
    ASSERT_TRUE(window_);
    ASSERT_TRUE(settles([](const test::Screenshot&) { return true; })) << "the intro never ended";
    save("idle");
    type_link(server_.url("sample.mp4"));

    click(test::centre_of(layout_.format_button));
    const ui::Rect menu = ui::menu_rect(layout_);
    ASSERT_TRUE(shows([&](const test::Screenshot& shot) {
        // The menu's last item, unfolded: its left frame column is Ink.
        return shot.value(static_cast<int>(menu.left), static_cast<int>(menu.bottom) - 10) < 24;
    })) << "the menu did not open";
    click({(menu.left + menu.right) / 2.0f, menu.top + 44.0f + 22.0f});
    const fs::path config = data_.bin().parent_path() / "config.txt";
    ASSERT_TRUE(test::eventually([&] { return test::read_file(config).ends_with("fmt=mp3\n"); }))
        << test::read_file(config);

    press_download();
    const test::InkMask done = panel_line(job::Done{out_ / "sample.mp3"});
    ASSERT_GT(done.inked(), 50);
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    save("done");
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"sample.mp3"});
    EXPECT_EQ(test::probe_format(out_ / "sample.mp3"), "mp3");
}

// The folder already holds this link's MP4 and another video's MP3 of the same title: the MP3 of
// this link takes neither away, and the done line names the file this job made.
TEST_F(RealProgram, KeepsWhatTheFolderHeldAndNamesItsOwnFile) {
    fs::copy_file(media_ / "sample.mp4", out_ / "sample.mp4");
    test::write_file(out_ / "sample.mp3", "another video's sound");
    std::ofstream(data_.bin().parent_path() / "config.txt")
        << "dir=" << out_.string() << "\nfmt=mp3\n";
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("sample.mp4"));
    press_download();
    const test::InkMask done = panel_line(job::Done{out_ / "sample (2).mp3"});
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_EQ(test::entries_of(out_),
              (std::vector<std::string>{"sample (2).mp3", "sample.mp3", "sample.mp4"}));
    EXPECT_EQ(test::read_file(out_ / "sample.mp4"), test::read_file(media_ / "sample.mp4"));
    EXPECT_EQ(test::read_file(out_ / "sample.mp3"), "another video's sound");
    EXPECT_EQ(test::probe_format(out_ / "sample (2).mp3"), "mp3");
}

// The folder lies on a disk too small for the file: the window says which disk is full, and
// nothing is left under the file's name.
TEST_F(RealProgram, SaysWhichDiskIsFullAndKeepsNoCutFile) {
    test::SmallVolume volume(out_, 64 * 1024);
    if (!volume.error().empty())
        GTEST_SKIP() << "no volume of our own: " << volume.error();
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("sample.mp4"));
    press_download();
    const test::InkMask error =
        panel_line(job::Failed{"DISQUE PLEIN \u00B7 DOSSIER DE DESTINATION"});
    EXPECT_TRUE(settles(matching(error))) << test::mismatches(last_, error) << " pixels differ";
    EXPECT_TRUE(test::entries_of(out_).empty()) << ::testing::PrintToString(test::entries_of(out_));
}

// Keys typed and a link pasted as soon as the window is there, while the intro still runs, are
// kept; once the row is open the field has the keyboard, and Ctrl+V adds to it without a click.
TEST_F(RealProgram, TheFieldKeepsKeysOfTheIntroAndPastesWithoutAClick) {
    start(false);
    ASSERT_TRUE(window_);
    xdotool({"windowfocus", "--sync", std::to_string(window_->id)});
    set_clipboard("youtu.be/");
    xdotool({"type", "--delay", "5", "https://"});
    hold_key("ctrl+v");
    ASSERT_TRUE(shows(matching(link_in_field("https://youtu.be/")), 60s))
        << "the field never showed what the intro took";
    set_clipboard("x?t=1");
    hold_key("ctrl+v");
    EXPECT_TRUE(shows(matching(link_in_field("https://youtu.be/x?t=1")), 20s))
        << "Ctrl+V did not reach the field";
}

// Nothing but keys from the first screen to the finished file.
TEST_F(RealProgram, KeysAloneTakeALinkToAFinishedFile) {
    start();
    ASSERT_TRUE(window_);
    ASSERT_TRUE(settles([](const test::Screenshot&) { return true; })) << "the intro never ended";
    xdotool({"windowfocus", "--sync", std::to_string(window_->id)});
    // Held for a while: the toolkit reads keys once a frame and misses a quicker tap.
    const auto key = [&](const std::string& name) {
        xdotool({"keydown", name, "sleep", "0.15", "keyup", name});
    };
    const auto ink_at = [&](float x, float y) {
        return [=](const test::Screenshot& shot) {
            return shot.value(static_cast<int>(x), static_cast<int>(y)) < 24;
        };
    };
    // On a busy machine a key can be lost before the toolkit has seen the window take the
    // keyboard, or arrive late: Tab is pressed until the wanted control shows the focus and
    // still shows it a moment later, a bounded number of times (the order wraps round).
    const auto tab_to = [&](auto focused) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            key("Tab");
            if (shows(focused, 3s) && settles(focused, 5s))
                return true;
        }
        return false;
    };
    const ui::Rect& link = layout_.link_box;
    ASSERT_TRUE(tab_to(ink_at(link.left + 20, link.top + 1))) << "the field took no focus";
    const std::string url = server_.url("sample.mp4");
    xdotool({"type", "--delay", "5", url});
    ASSERT_TRUE(shows(matching(link_in_field(url)), 20s)) << "the field never showed the link";

    const ui::Rect& format = layout_.format_button;
    ASSERT_TRUE(tab_to(ink_at(format.left + 20, format.top + 1))) << "no focus on the format";
    key("space");
    const ui::Rect menu = ui::menu_rect(layout_);
    ASSERT_TRUE(shows(ink_at(menu.left, menu.bottom - 10), 20s)) << "the menu did not open";
    key("Down");
    key("Return");
    const fs::path config = data_.bin().parent_path() / "config.txt";
    ASSERT_TRUE(test::eventually([&] { return test::read_file(config).ends_with("fmt=mp3\n"); }))
        << test::read_file(config);

    const ui::Rect& button = layout_.download_button;
    ASSERT_TRUE(tab_to([&](const test::Screenshot& shot) {
        // The focus frame: Paper 4 pixels inside the Ink button.
        return shot.value(static_cast<int>(button.left) + 20, static_cast<int>(button.top) + 4) >
               230;
    })) << "no focus on the button";
    key("Return");
    const test::InkMask done = panel_line(job::Done{out_ / "sample.mp3"});
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"sample.mp3"});
}

// While a job runs the title carries the bar's percentage; a job that ends while another window
// has the keyboard marks the window urgent, until the window has it again.
TEST_F(RealProgram, TheTitleCarriesThePercentageAndAJobBehindAnotherWindowAsksForAttention) {
    start();
    ASSERT_TRUE(window_);
    const std::string id = std::to_string(window_->id);
    const auto property = [&](const std::string& name) {
        return display_.run({"xprop", "-id", id, name}).out;
    };
    const auto urgent = [&] {
        return property("WM_HINTS").find("urgency hint bit is set") != std::string::npos;
    };
    type_link(server_.url("held/long.mp4"));
    press_download();
    // The first quarter of the file arrives, the rest waits for the gate.
    std::string title;
    ASSERT_TRUE(test::eventually([&] {
        title = property("_NET_WM_NAME");
        const std::size_t mark = title.find(" % \u00B7 ZovezaVorarovero\"");
        return mark != std::string::npos && mark > 0 && title[mark - 1] > '0' &&
               title[mark - 1] <= '9';
    })) << title;
    EXPECT_FALSE(urgent());

    // Another program's window takes the keyboard.
    platform::Command other{"/usr/bin/xmessage", {"-name", "autre", "autre fen\u00EAtre"}, {}};
    other.environment.emplace_back("DISPLAY", display_.name());
    auto started = platform::ChildProcess::start(other);
    ASSERT_TRUE(started) << started.error();
    platform::ChildProcess xmessage = std::move(started.value());
    std::string other_id;
    ASSERT_TRUE(test::eventually([&] {
        const test::ToolRun found =
            display_.run({"xdotool", "search", "--onlyvisible", "--classname", "autre"});
        other_id = found.out.substr(0, found.out.find('\n'));
        return !other_id.empty();
    })) << "no other window";
    xdotool({"windowfocus", "--sync", other_id});

    server_.open_gate();
    const test::InkMask done = panel_line(job::Done{out_ / "long.mp4"});
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_TRUE(test::eventually(urgent)) << property("WM_HINTS");
    EXPECT_NE(property("_NET_WM_NAME").find("= \"ZovezaVorarovero\""), std::string::npos)
        << property("_NET_WM_NAME");

    // Back in the window the request has been seen.
    xdotool({"windowfocus", "--sync", id});
    EXPECT_TRUE(test::eventually([&] { return !urgent(); })) << property("WM_HINTS");
    platform::end_process_tree(static_cast<std::uint32_t>(xmessage.pid()), 0ms);
    (void)xmessage.wait();
}

// On a French keyboard the field's shortcuts follow the letters the keys type: Ctrl+A and Ctrl+Z
// lie where a US keyboard has Q and W, and C, V and X where it has them.
TEST_F(RealProgram, TheFieldsShortcutsFollowAFrenchKeyboard) {
    ASSERT_EQ(display_.run({"setxkbmap", "fr"}).status, 0);
    start();
    ASSERT_TRUE(window_);
    type_link("youtu.be/abcdef");
    // Held for a while: the toolkit reads keys once a frame and misses a quicker tap.
    const auto shortcut = [&](const std::string& keys) {
        xdotool({"keydown", keys, "sleep", "0.15", "keyup", keys});
    };
    const auto field_shows = [&](const std::string& text) {
        return shows(matching(link_in_field(text)), 20s);
    };
    shortcut("ctrl+a");
    xdotool({"type", "--delay", "5", "x"});
    ASSERT_TRUE(field_shows("x")) << "Ctrl+A selected nothing";
    // The typing first, then the text it replaced.
    shortcut("ctrl+z");
    shortcut("ctrl+z");
    ASSERT_TRUE(field_shows("youtu.be/abcdef")) << "Ctrl+Z took nothing back";
    shortcut("ctrl+a");
    shortcut("ctrl+x");
    shortcut("ctrl+v");
    shortcut("ctrl+v");
    EXPECT_TRUE(field_shows("youtu.be/abcdefyoutu.be/abcdef")) << "Ctrl+X and Ctrl+V";
    shortcut("ctrl+a");
    shortcut("ctrl+c");
    shortcut("ctrl+v");
    xdotool({"type", "--delay", "5", "d"});
    EXPECT_TRUE(field_shows("youtu.be/abcdefyoutu.be/abcdefd")) << "Ctrl+C";
}

// A title in a script the embedded fonts lack shows in the fallback pixel font while it runs.
TEST_F(RealProgram, DrawsAJapaneseTitleWhileItDownloads) {
    // One character, so that the whole link fits the field.
    fs::copy_file(media_ / "long.mp4", media_ / "夜.mp4");
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("held/夜.mp4"));
    press_download();
    const test::InkMask title = title_line("夜");
    ASSERT_GT(title.inked(), 20);
    EXPECT_TRUE(shows(matching(title))) << test::mismatches(last_, title) << " pixels differ";
    save("running-cjk");
    press_download();  // the cancel: nothing more to see
}

// At the narrowest window a long folder is shortened in its middle and "[CHANGER]" stays whole.
TEST_F(RealProgram, AtItsNarrowestALongFolderLeavesRoomForItsAction) {
    const fs::path folder =
        home_ / "Documents/Archives de la famille/Enregistrements des concerts/2026/Musique";
    fs::create_directories(folder);
    std::ofstream(data_.bin().parent_path() / "config.txt")
        << "dir=" << folder.string() << "\nfmt=mp4\n";
    start();
    ASSERT_TRUE(window_);
    xdotool({"windowsize", "--sync", std::to_string(window_->id), "760", "500"});
    ASSERT_TRUE(test::eventually([&] {
        window_ = test::find_window(display_);
        return window_ && window_->width == 760;
    })) << "the window kept its size";
    const test::InkMask line = change_action(folder, {760.0f, 500.0f});
    ASSERT_GT(line.inked(), 20);
    EXPECT_TRUE(settles(matching(line))) << test::mismatches(last_, line) << " pixels differ";
    save("folder-760");
}

// "[CHANGER]" opens the folder dialog titled in French and belonging to the program's window,
// which GTK does not know as one of its own; Escape closes it.
// The first screen maps only what it draws with: the dialog's toolkit comes with the dialog, and
// the downloads' libraries with the first download that needs them.
TEST_F(RealProgram, TheFolderDialogBelongsToTheWindow) {
    start();
    ASSERT_TRUE(window_);
    const std::set<std::string> at_start =
        test::mapped_libraries(static_cast<int>(program_->pid()));
    ASSERT_TRUE(test::maps(at_start, "libglfw.so")) << "the program's maps were not read";
    for (const char* library : {"libgtk-3.so", "libcurl.so", "libarchive.so", "libcrypto.so"})
        EXPECT_FALSE(test::maps(at_start, library)) << library << " is mapped at the start";
    test::AppDriver driver(out_, job::OutputFormat::Mp4, {980.0f, 620.0f});
    driver.open_the_row();
    const auto action = driver.text_starting(driver.frame(), 13, "[CHANGER]");
    ASSERT_EQ(action.text, "[CHANGER]");
    xdotool({"windowfocus", "--sync", std::to_string(window_->id)});
    click(test::centre_of(action.box));
    const auto dialog = [&] {
        const test::ToolRun run =
            display_.run({"xdotool", "search", "--onlyvisible", "--name", "^CHOISIR LE DOSSIER$"});
        return run.out.substr(0, run.out.find('\n'));
    };
    std::string shown;
    ASSERT_TRUE(test::eventually([&] { return !(shown = dialog()).empty(); }, 60s))
        << "no dialog titled CHOISIR LE DOSSIER";
    EXPECT_TRUE(
        test::maps(test::mapped_libraries(static_cast<int>(program_->pid())), "libgtk-3.so"));
    const test::ToolRun owner = display_.run({"xprop", "-id", shown, "WM_TRANSIENT_FOR"});
    // Closed before anything is checked: the program waits in the dialog until then.
    xdotool({"windowfocus", "--sync", shown, "key", "Escape"});
    EXPECT_TRUE(test::eventually([&] { return dialog().empty(); }, 60s)) << "the dialog stays";
    const std::size_t hex = owner.out.rfind("0x");
    ASSERT_NE(hex, std::string::npos) << owner.out;
    EXPECT_EQ(std::stoul(owner.out.substr(hex), nullptr, 16), window_->id) << owner.out;
}

TEST_F(RealProgram, CancelsASlowDownloadAndKeepsNoFile) {
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("held/long.mp4"));
    press_download();
    const int cells = ui::panel_geometry(layout_).cells;
    // Measured progress past a tenth: the first cells filled, and two light cells further
    // apart than the four-cell gap of a bar without measured progress.
    ASSERT_TRUE(shows([&](const test::Screenshot& shot) {
        return cell(shot, cells / 10) < 24 && cell(shot, cells - 1) > 220 &&
               cell(shot, cells - 6) > 220;
    })) << "no progress shown";
    save("running");
    ASSERT_FALSE(test::entries_of(data_.tmp()).empty()) << "yt-dlp is not downloading";

    press_download();  // now the cancel button
    const test::InkMask cancelled = panel_line(job::Cancelled{}, 2.9);
    ASSERT_GT(cancelled.inked(), 10);
    EXPECT_TRUE(shows(matching(cancelled), 60s)) << test::mismatches(last_, cancelled) << " differ";
    EXPECT_TRUE(test::entries_of(out_).empty());
    EXPECT_TRUE(test::eventually([&] { return !fs::exists(data_.tmp()); }));
    // Back to the empty panel after the notice.
    EXPECT_TRUE(shows(
        [&](const test::Screenshot& shot) {
            return test::mismatches(shot, cancelled) > cancelled.inked() / 2 && !bar_shown(shot);
        },
        30s));
}

// A page of three videos: the panel names the playlist and the video it stands at, then counts
// the files, which lie in the playlist's folder.
TEST_F(RealProgram, FetchesAPlaylistIntoItsFolder) {
    fs::copy_file(media_ / "sample.mp4", media_ / "third.mp4");
    test::write_file(media_ / "list.html",
                     "<!DOCTYPE html><html><head><title>Ma Playlist</title></head><body>"
                     "<video src=\"sample.mp4\"></video><video src=\"held/long.mp4\"></video>"
                     "<video src=\"third.mp4\"></video></body></html>\n");
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("list.html"));
    press_download();
    job::JobState second;
    second.list_name = "Ma Playlist";
    second.list_index = 2;
    second.list_count = 3;
    const test::InkMask place = title_line(second);
    ASSERT_GT(place.inked(), 50);
    const int cells = ui::panel_geometry(layout_).cells;
    // The second video held by the server, past the first third of the bar.
    ASSERT_TRUE(shows([&](const test::Screenshot& shot) {
        return test::mismatches(shot, place) == 0 && cell(shot, cells / 3 + 1) < 24 &&
               cell(shot, cells - 1) > 220;
    })) << test::mismatches(last_, place) << " pixels differ";
    save("list-running");

    server_.open_gate();
    const test::InkMask done = panel_line(
        job::Done{std::nullopt, job::ListSummary{3, 3, 0, "", out_ / "Ma Playlist"}});
    ASSERT_GT(done.inked(), 50);
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    save("list-done");
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"Ma Playlist"});
    EXPECT_EQ(test::entries_of(out_ / "Ma Playlist"),
              (std::vector<std::string>{"Ma Playlist (1).mp4", "Ma Playlist (2).mp4",
                                        "Ma Playlist (3).mp4"}));
}

TEST_F(RealProgram, ShowsTheErrorOfAFailedJob) {
    // The message the job gives for this link, learnt from the same job run without a window.
    const std::string link = server_.url("missing.mp4");
    const test::JobRun run = test::run_job_to_end(link, out_, job::OutputFormat::Mp4);
    ASSERT_TRUE(std::holds_alternative<job::Failed>(run.status));
    const job::Failed failed = std::get<job::Failed>(run.status);

    start();
    ASSERT_TRUE(window_);
    type_link(link);
    press_download();
    const test::InkMask error = panel_line(job::Failed{failed.message});
    ASSERT_GT(error.inked(), 50);
    // Once the row has stopped shaking.
    EXPECT_TRUE(settles(matching(error)))
        << test::mismatches(last_, error) << " pixels differ for " << failed.message;
    save("error");
}

// Half an hour of audio made an MP3: while ffmpeg encodes, the line below the bar says
// FINALISATION with the conversion's figures and the bar fills on.
TEST_F(RealProgram, TheBarFillsOnWhileFfmpegEncodes) {
    constexpr int kSeconds = 30 * 60;
    test::make_silent_flac(media_ / "long.flac", kSeconds);
    test::write_audio_page(media_ / "long.html", server_.url("long.flac"), kSeconds);
    std::ofstream(data_.bin().parent_path() / "config.txt")
        << "dir=" << out_.string() << "\nfmt=mp3\n";
    job::JobState converting;
    converting.video_title = "Longue piste";
    converting.stage = "FINALISATION";
    converting.detail = "0 %";
    // "FINALISATION" and the dot after it, in Muted.
    const test::InkMask finishing = second_line_start(converting, 13);
    const auto muted_mismatches = [](const test::Screenshot& shot, const test::InkMask& mask) {
        int count = 0;
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                const int cell = mask.cells[static_cast<std::size_t>(y) * mask.width + x];
                const int v = shot.value(mask.left + x, mask.top + y);
                count += cell < 0 ? 0 : cell == 1 ? std::abs(v - 150) > 24 : v < 231;
            }
        }
        return count;
    };
    ASSERT_GT(finishing.inked(), 50);
    const auto filled = [&](const test::Screenshot& shot) {
        int cells = 0;
        while (cells < ui::panel_geometry(layout_).cells && cell(shot, cells) < 24)
            ++cells;
        return cells;
    };

    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("long.html"));
    press_download();
    std::optional<int> first;
    EXPECT_TRUE(shows(
        [&](const test::Screenshot& shot) {
            if (muted_mismatches(shot, finishing) != 0)
                return false;
            const int cells = filled(shot);
            if (!first)
                first = cells;
            return cells > *first + 1;
        },
        120s))
        << "the bar did not move while the conversion ran";
    save("converting");
    ASSERT_TRUE(test::eventually([&] { return !test::entries_of(out_).empty(); }, 120s));
}

// An error in yt-dlp's own words, too long for the screen: a click on its line puts the whole
// line on the clipboard, where another program reads it back.
TEST_F(RealProgram, AClickOnTheErrorLineCopiesItWhole) {
    const std::string line =
        "ERROR: [generic] x: Unable to follow the page's player, which asked for a script that "
        "the server would not send after three tries";
    test::write_recording_fake(data_.bin() / "yt-dlp", home_ / "arguments", 1,
                               test::StandIn().print_error(line + "\n"));
    const test::InkMask error = panel_line(job::Failed{job::classify_error(line)}, 1.0);
    ASSERT_GT(error.inked(), 50);
    start();
    ASSERT_TRUE(window_);
    type_link("https://www.youtube.com/watch?v=x");
    press_download();
    ASSERT_TRUE(settles(matching(error))) << test::mismatches(last_, error) << " pixels differ";
    click(ImVec2(static_cast<float>(error.left + error.width / 2),
                 static_cast<float>(error.top + error.height / 2)));
    EXPECT_TRUE(test::eventually(
        [&] { return display_.run({"xclip", "-o", "-selection", "clipboard"}).out == line; }, 20s))
        << display_.run({"xclip", "-o", "-selection", "clipboard"}).out;
}

// YouTube's bot check, with a Firefox profile at home: the retry with its cookies stands under
// the error line, and a click runs the job again with them.
TEST_F(RealProgram, OffersTheBrowsersCookiesAfterTheBotCheck) {
    const fs::path record = home_ / "arguments";
    test::write_recording_fake(
        data_.bin() / "yt-dlp", record, 1,
        test::StandIn().print_error("ERROR: [youtube] dQw4w9WgXcQ: Sign in to confirm you\u2019re "
                                    "not a bot. Use --cookies-from-browser or --cookies\n"));
    test::write_firefox_cookies(home_ / "home/.mozilla/firefox/abc.default-release", "a", "b");
    const job::Failed failed{"YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT", "firefox"};
    const test::InkMask error = panel_line(failed);
    const test::InkMask retry = panel_line(failed, 1.0, "", ui::OPEN_ACTION_SIZE);
    ASSERT_GT(retry.inked(), 50);

    start();
    ASSERT_TRUE(window_);
    type_link("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    press_download();
    EXPECT_TRUE(settles([&](const test::Screenshot& shot) {
        return test::mismatches(shot, error) == 0 && test::mismatches(shot, retry) == 0;
    })) << test::mismatches(last_, retry)
        << " pixels of the retry differ";
    save("cookies");

    click(ImVec2(static_cast<float>(retry.left + retry.width / 2),
                 static_cast<float>(retry.top + retry.height / 2)));
    EXPECT_TRUE(test::eventually([&] {
        const auto arguments = test::recorded_arguments(record);
        return arguments &&
               std::find(arguments->begin(), arguments->end(), "firefox") != arguments->end();
    })) << "yt-dlp never ran with the cookies";
}

TEST_F(RealProgram, ClosingTheWindowDuringAJobEndsYtDlpFirst) {
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("held/long.mp4"));
    press_download();
    std::vector<int> ytdlp;
    ASSERT_TRUE(test::eventually([&] {
        ytdlp = children_named("yt-dlp");
        return ytdlp.size() == 1 && !test::entries_of(data_.tmp()).empty();
    })) << "no download running";

    ASSERT_TRUE(test::close_window(display_.name(), window_->id));
    const auto status = program_->wait();
    program_.reset();
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value(), 0);
    // Already ended when the program was gone: at most a zombie waiting for its new parent.
    std::ifstream stat("/proc/" + std::to_string(ytdlp.front()) + "/stat");
    std::string line;
    if (std::getline(stat, line)) {
        EXPECT_EQ(line.substr(line.rfind(')') + 2, 1), "Z") << line;
    }
    EXPECT_TRUE(test::entries_of(out_).empty());
}

TEST_F(RealProgram, KilledWhileFfmpegConvertsLeavesNeitherYtDlpNorFfmpeg) {
    // Two hours of sound: downloaded at once, then half a minute or more of MP3 encoding.
    test::make_silent_flac(media_ / "silence.flac", 7200);
    std::ofstream(data_.bin().parent_path() / "config.txt")
        << "dir=" << out_.string() << "\nfmt=mp3\n";
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("silence.flac"));
    press_download();
    // yt-dlp leads the group that holds what it started. A zombie waiting for its new parent runs
    // nothing any more.
    int ytdlp = 0;
    auto left = [&] {
        std::vector<std::string> names;
        for (const test::ProcessEntry& entry : test::processes()) {
            if (entry.group == ytdlp && entry.state != 'Z')
                names.push_back(entry.name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Once ffmpeg writes its output it has set itself up, and from then on it ignores SIGPIPE:
    // the end of yt-dlp, which reads its messages, does not end it.
    ASSERT_TRUE(test::eventually([&] {
        const std::vector<int> found = children_named("yt-dlp");
        ytdlp = found.size() == 1 ? found.front() : 0;
        // In the job's own scratch folder inside tmp.
        std::error_code error;
        for (fs::recursive_directory_iterator it(data_.tmp(), error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename() == "silence.mp3" && it->file_size(error) > 0 && !error)
                return ytdlp != 0;
        }
        return false;
    })) << "ffmpeg never converted";
    ASSERT_EQ(left(), (std::vector<std::string>{"ffmpeg", "yt-dlp"}));

    // The hardest way to go: no code of the program runs any more.
    ASSERT_EQ(kill(static_cast<pid_t>(program_->pid()), SIGKILL), 0);
    const auto status = program_->wait();
    program_.reset();
    ASSERT_TRUE(status);
    EXPECT_EQ(status.value(), 128 + 9);
    EXPECT_TRUE(test::eventually([&] { return left().empty(); }, platform::kStopGrace + 5s))
        << ::testing::PrintToString(left());
    platform::end_process_tree(static_cast<std::uint32_t>(ytdlp), 0ms);  // after a failure
}

}  // namespace
}  // namespace zv::app
