// Whole downloads through the real program: the file a user gets, what the folder held stays, a
// playlist into its folder, and a full disk said as such.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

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
    const std::optional<test::MapItem> mp3 = items_.item("menu_MP3");
    ASSERT_TRUE(mp3) << items_.text();
    click({mp3->centre_x(), mp3->centre_y()});
    const fs::path config = data_.bin().parent_path() / "config.txt";
    ASSERT_TRUE(test::eventually([&] { return test::read_file(config).ends_with("fmt=mp3\n"); }))
        << test::read_file(config);

    press_download();
    const test::InkMask done = panel_line(job::Done{out_ / "sample.mp3"});
    ASSERT_GT(done.inked(), 50);
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    // The picture's field shows the link as typed, which is what the Windows and package tests
    // compare with it: End lets go of the selection the job's end made. Kept once the confetti
    // has gone from the done line.
    hold_key("End");
    const test::InkMask typed = link_in_field(server_.url("sample.mp4"));
    EXPECT_TRUE(settles([&](const test::Screenshot& shot) {
        return test::mismatches(shot, done) == 0 && test::mismatches(shot, typed) == 0;
    })) << test::mismatches(last_, typed) << " pixels of the link differ";
    save("done");
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"sample.mp3"});
    EXPECT_EQ(test::probe_format(out_ / "sample.mp3"), "mp3");
}

// A height chosen by keys on the menu's MP4 row is remembered and gives a file of that height.
TEST_F(RealProgram, AHeightChosenByKeysGivesAVideoThatTall) {
    test::make_height_dash(media_ / "dash");
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("dash/heights.mpd"));
    click(test::centre_of(layout_.format_button));
    const ui::Rect menu = ui::menu_rect(layout_);
    ASSERT_TRUE(shows([&](const test::Screenshot& shot) {
        return shot.value(static_cast<int>(menu.left), static_cast<int>(menu.bottom) - 10) < 24;
    })) << "the menu did not open";
    hold_key("Down");  // onto the current row, MP4
    hold_key("Left");  // one height down: 720P
    const fs::path config = data_.bin().parent_path() / "config.txt";
    ASSERT_TRUE(test::eventually([&] {
        return test::read_file(config).ends_with("fmt=mp4\nchoice=720\n");
    })) << test::read_file(config);
    hold_key("Return");
    ASSERT_TRUE(map_shows("format .*closed")) << items_.text();

    press_download();
    const test::InkMask done = panel_line(job::Done{out_ / "heights.mp4"});
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"heights.mp4"});
    EXPECT_EQ(test::video_height(out_ / "heights.mp4"), 720);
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

// Nothing but keys from the first screen to the finished file.
TEST_F(RealProgram, KeysAloneTakeALinkToAFinishedFile) {
    start();
    ASSERT_TRUE(window_);
    ASSERT_TRUE(settles([](const test::Screenshot&) { return true; })) << "the intro never ended";
    take_keyboard();
    const auto ink_at = [&](float x, float y) {
        return [=](const test::Screenshot& shot) {
            return shot.value(static_cast<int>(x), static_cast<int>(y)) < 24;
        };
    };
    // Tab until the program stands on the control, at most once round them all; then the
    // control must have the keyboard and the window show it.
    const auto tab_to = [&](const std::string& control, auto focused) {
        for (int press = 0; press < 8 && !items_.holds("focus " + control); ++press)
            hold_key("Tab");
        return map_shows(control + " .* focused") && shows(focused, 5s);
    };
    const ui::Rect& link = layout_.link_box;
    ASSERT_TRUE(tab_to("link", ink_at(link.left + 20, link.top + 1))) << items_.text();
    const std::string url = server_.url("sample.mp4");
    xdotool({"type", "--delay", "5", url});
    ASSERT_TRUE(map_shows("text " + test::regex_escaped(url))) << items_.text();
    ASSERT_TRUE(shows(matching(link_in_field(url)), 20s)) << "the field does not show the link";

    const ui::Rect& format = layout_.format_button;
    ASSERT_TRUE(tab_to("format", ink_at(format.left + 20, format.top + 1))) << items_.text();
    hold_key("space");
    const ui::Rect menu = ui::menu_rect(layout_);
    ASSERT_TRUE(shows(ink_at(menu.left, menu.bottom - 10), 20s)) << "the menu did not open";
    hold_key("Down");
    hold_key("Return");
    const fs::path config = data_.bin().parent_path() / "config.txt";
    ASSERT_TRUE(test::eventually([&] { return test::read_file(config).ends_with("fmt=mp3\n"); }))
        << test::read_file(config);

    const ui::Rect& button = layout_.download_button;
    ASSERT_TRUE(tab_to("button", [&](const test::Screenshot& shot) {
        // The focus frame: Paper 4 pixels inside the Ink button.
        return shot.value(static_cast<int>(button.left) + 20, static_cast<int>(button.top) + 4) >
               230;
    })) << items_.text();
    hold_key("Return");
    const test::InkMask done = panel_line(job::Done{out_ / "sample.mp3"});
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"sample.mp3"});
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
    })) << test::mismatches(last_, place)
        << " pixels differ";
    save("list-running");

    server_.open_gate();
    const test::InkMask done =
        panel_line(job::Done{std::nullopt, job::ListSummary{3, 3, 0, "", out_ / "Ma Playlist"}});
    ASSERT_GT(done.inked(), 50);
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    save("list-done");
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"Ma Playlist"});
    EXPECT_EQ(test::entries_of(out_ / "Ma Playlist"),
              (std::vector<std::string>{"Ma Playlist (1).mp4", "Ma Playlist (2).mp4",
                                        "Ma Playlist (3).mp4"}));
}

// Half an hour of audio made an MP3: while ffmpeg encodes, the line below the bar says
// FINALISATION with the conversion's time left and the bar fills on.
TEST_F(RealProgram, TheBarFillsOnWhileFfmpegEncodes) {
    constexpr int kSeconds = 30 * 60;
    test::make_silent_flac(media_ / "long.flac", kSeconds);
    test::write_audio_page(media_ / "long.html", server_.url("long.flac"), kSeconds);
    std::ofstream(data_.bin().parent_path() / "config.txt")
        << "dir=" << out_.string() << "\nfmt=mp3\n";
    job::JobState converting;
    converting.video_title = "Longue piste";
    converting.stage = "FINALISATION";
    converting.detail = "RESTE 0:00";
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

}  // namespace
}  // namespace zv::app
