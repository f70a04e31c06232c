// A job of the real program that fails: the error line, and the retry with a browser's cookies.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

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
    // The retry's line alone, below the error line and its copy mark.
    const test::InkMask retry = panel_line(failed, 1.0, "", ui::OPEN_ACTION_SIZE,
                                           ui::panel_geometry(layout_).notice_y + 10.0f);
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

// An error in yt-dlp's own words, too long for the screen: a click on its line puts the whole
// error on the clipboard, where another program reads it back: the French line, yt-dlp's own
// line, the link and the versions.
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
    const std::string link = "https://www.youtube.com/watch?v=x";
    const std::string whole = job::classify_error(line) + "\n" + line + "\nLien : " + link +
                              "\nZovezaVorarovero 1.0.0 \u00B7 yt-dlp ";
    EXPECT_TRUE(test::eventually([&] { return clipboard().starts_with(whole); }, 20s))
        << clipboard();
}

// A playlist of three whose second video is gone, with the real yt-dlp: the end names it under
// the count; a click on its line copies the whole report, and once the video is there the retry
// beside the open-folder action fetches it alone, under its first name.
TEST_F(RealProgram, AListsFailureIsCopiedWholeAndRetriedAlone) {
    for (const char* name : {"a.mp4", "c.mp4"})
        test::make_sample_mp4(media_ / name, 1);
    test::write_file(media_ / "list.html",
                     "<!DOCTYPE html><html><head><title>Ma Playlist</title></head><body>"
                     "<video src=\"a.mp4\"></video><video src=\"gone/b.mp4\"></video>"
                     "<video src=\"c.mp4\"></video></body></html>\n");
    const std::string link = server_.url("list.html");
    start();
    ASSERT_TRUE(window_);
    type_link(link);
    press_download();
    ASSERT_TRUE(map_shows("status done", 120s)) << items_.text();
    ASSERT_TRUE(map_shows("error .*")) << items_.text();
    const std::optional<test::MapItem> failure = items_.item("error");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(map_shows("screen still")) << items_.text();
    EXPECT_TRUE(shows([](const test::Screenshot&) { return true; }));
    save("list-failure");
    click(ImVec2(failure->centre_x(), failure->centre_y()));
    const std::vector<std::string> parts{
        "2 / 3 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC\n"
        "2 \u00B7 Ma Playlist (2) \u00B7 VID\u00C9O OU PAGE INTROUVABLE\n",
        "\nERROR: ", "\nLien : " + link + "\n", "\nZovezaVorarovero 1.0.0 \u00B7 yt-dlp "};
    EXPECT_TRUE(test::eventually(
        [&] {
            const std::string copied = clipboard();
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
                return copied.find(part) != std::string::npos;
            });
        },
        20s))
        << clipboard();

    std::filesystem::create_directories(media_ / "gone");
    test::make_sample_mp4(media_ / "gone" / "b.mp4", 1);
    const std::optional<test::MapItem> retry = items_.item("retry");
    ASSERT_TRUE(retry) << items_.text();
    click(ImVec2(retry->centre_x(), retry->centre_y()));
    const std::vector<std::string> files{"Ma Playlist (1).mp4", "Ma Playlist (2).mp4",
                                         "Ma Playlist (3).mp4"};
    EXPECT_TRUE(
        test::eventually([&] { return test::entries_of(out_ / "Ma Playlist") == files; }, 120s))
        << ::testing::PrintToString(test::entries_of(out_ / "Ma Playlist"));
    // Done again, with nothing left to retry.
    EXPECT_TRUE(map_shows("status done", 120s)) << items_.text();
    EXPECT_TRUE(map_shows("open .*")) << items_.text();
    EXPECT_FALSE(items_.item("retry")) << items_.text();
}

}  // namespace
}  // namespace zv::app
