// Stopping the real program's job: a cancel, the window closed, the program killed; nothing of
// the job is left running or on the disk.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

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
