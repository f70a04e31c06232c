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

}  // namespace
}  // namespace zv::app
