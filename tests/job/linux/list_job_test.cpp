// Lists of videos with Debian's or a current yt-dlp and ffmpeg against a server on 127.0.0.1: a
// page of three videos is a playlist, several links pasted at once a list of links.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "download/job/list/link_list.h"
#include "download/job/list/list_tally.h"
#include "download/job_runner.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/linux/small_volume.h"
#include "support/media_server.h"

namespace zv::job {
namespace {

using test::entries_of;

const std::vector<std::string> kPlaylistFiles(OutputFormat format) {
    const std::string ext(format_word(format));
    return {"Ma Playlist (1)." + ext, "Ma Playlist (2)." + ext, "Ma Playlist (3)." + ext};
}

class ListJob : public ::testing::Test {
  protected:
    ListJob() {
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            test::make_sample_mp4(media_ / name, 1);
    }

    // A page of three videos, the second at `second`.
    std::string playlist_page(std::string_view second = "b.mp4") {
        test::write_file(media_ / "list.html",
                         "<!DOCTYPE html><html><head><title>Ma Playlist</title></head><body>"
                         "<video src=\"a.mp4\"></video><video src=\"" +
                             std::string(second) +
                             "\"></video><video src=\"c.mp4\"></video></body></html>\n");
        return server_.url("list.html");
    }

    // A playlist of two videos that share the title "Same": a.mp4, 1 s, then long.mp4, 2 s.
    std::string same_title_list() {
        test::make_sample_mp4(media_ / "long.mp4", 2);
        test::write_file(media_ / "list.xspf",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>"
                         "<track><title>Same</title><location>" + server_.url("a.mp4") +
                             "</location></track>"
                             "<track><title>Same</title><location>" + server_.url("long.mp4") +
                             "</location></track></trackList></playlist>\n");
        return server_.url("list.xspf");
    }

    // A retry of `only` of the list `text` into the test's folder, run to its outcome.
    std::optional<JobOutcome> retry(const std::string& text, std::vector<unsigned> only) {
        JobRequest request{split_links(text), out_.path(), OutputFormat::Mp3,
                           make_shared_job(), 1,           std::move(only)};
        SharedJobHandle job = request.job;
        run_job(std::move(request), test::offline_job_options());
        return job->snapshot().outcome;
    }

    static const ListSummary& summary_of(const test::JobRun& run) {
        static const ListSummary none;
        EXPECT_TRUE(run.finished);
        const auto* done = std::get_if<Done>(&run.status);
        if (done == nullptr || !done->list) {
            const auto* failed = std::get_if<Failed>(&run.status);
            ADD_FAILURE() << "no list: " << (failed ? failed->message : "");
            return none;
        }
        return *done->list;
    }

    test::TestDataHome home_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
};

// The whole list in the playlist's folder, each video's file with its track number, and the count
// on screen before the first video's download moved the bar.
TEST_F(ListJob, APlaylistPageGivesEveryVideoInItsFolder) {
    const std::string link = playlist_page();
    for (OutputFormat format : {OutputFormat::Mp4, OutputFormat::Mp3}) {
        SCOPED_TRACE(format_label(format));
        const test::TempDir out("zv-out");
        const test::JobRun run = test::run_job_to_end(link, out.path(), format);
        const ListSummary& list = summary_of(run);
        EXPECT_EQ(list.count, 3u);
        EXPECT_EQ(list.finished, 3u);
        EXPECT_EQ(list.failed, 0u);
        EXPECT_EQ(list.folder, out / "Ma Playlist");
        EXPECT_EQ(std::get<Done>(run.status).final_path, std::nullopt);

        const auto counted = std::find_if(run.frames.begin(), run.frames.end(),
                                          [](const JobState& f) { return f.list_count == 3; });
        ASSERT_NE(counted, run.frames.end());
        EXPECT_EQ(counted->list_name, "Ma Playlist");
        EXPECT_EQ(counted->list_index, 1u);
        EXPECT_TRUE(std::none_of(run.frames.begin(), counted,
                                 [](const JobState& f) { return f.progress > 0.0f; }));
        // Each video is a third of the bar.
        for (unsigned index = 1; index <= 3; ++index) {
            const bool seen = std::any_of(run.frames.begin(), run.frames.end(), [&](const auto& f) {
                return f.list_index == index && f.progress >= (index - 1) / 3.0f - 1e-4f &&
                       f.progress <= index / 3.0f + 1e-4f && !f.stage.empty();
            });
            EXPECT_TRUE(seen) << index;
        }

        EXPECT_EQ(entries_of(out.path()), std::vector<std::string>{"Ma Playlist"});
        const auto files = kPlaylistFiles(format);
        EXPECT_EQ(entries_of(out / "Ma Playlist"), files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto file = out / "Ma Playlist" / files[i];
            EXPECT_EQ(test::probe_tag(file, "track"), std::to_string(i + 1)) << files[i];
            EXPECT_EQ(test::probe_tag(file, "album"), "Ma Playlist") << files[i];
            EXPECT_EQ(test::probe_tag(file, "title"), files[i].substr(0, files[i].rfind('.')));
            EXPECT_NEAR(test::probe_duration(file), 1.0, 0.2) << files[i];
        }
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    }
}

// Videos of separate streams, each fragment answered after a pause so that every stage lasts a
// while: each video of the list shows its video stream, then its sound.
TEST_F(ListJob, EachVideoShowsItsVideoThenItsAudio) {
    test::make_sample_dash(media_ / "one");
    test::make_sample_dash(media_ / "two");
    test::write_file(media_ / "dash.html",
                     "<!DOCTYPE html><html><head><title>Dash</title></head><body>"
                     "<video src=\"paced/one/manifest.mpd\"></video>"
                     "<video src=\"paced/two/manifest.mpd\"></video></body></html>\n");
    const test::JobRun run =
        test::run_job_to_end(server_.url("dash.html"), out_.path(), OutputFormat::Mp4);
    EXPECT_EQ(summary_of(run).finished, 2u);
    for (unsigned index : {1u, 2u}) {
        std::vector<std::string> stages;
        for (const JobState& frame : run.frames) {
            if (frame.list_index == index && frame.stage != "FINALISATION" &&
                (stages.empty() || stages.back() != frame.stage))
                stages.push_back(frame.stage);
        }
        EXPECT_EQ(stages, (std::vector<std::string>{"VID\u00C9O", "AUDIO"})) << index;
    }
}

// A video that is gone fails on its own: the others are fetched and the end says so.
TEST_F(ListJob, AMissingVideoLetsTheOthersThrough) {
    const test::JobRun run =
        test::run_job_to_end(playlist_page("gone.mp4"), out_.path(), OutputFormat::Mp4);
    const ListSummary& list = summary_of(run);
    EXPECT_EQ(list_tally_text(list), "2 / 3 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC");
    EXPECT_EQ(list.first_failure, "VID\u00C9O OU PAGE INTROUVABLE");
    EXPECT_EQ(entries_of(out_ / "Ma Playlist"),
              (std::vector<std::string>{"Ma Playlist (1).mp4", "Ma Playlist (3).mp4"}));
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// Five videos of which the second and fourth are gone: the end names each by its number, title
// and reason, its copy gives yt-dlp's own lines, the link and the versions, and a retry of
// those two alone, once they are there, fetches them under the names and track numbers of the
// first run.
TEST_F(ListJob, TheFailedVideosAreNamedAndRetriedAlone) {
    test::make_sample_mp4(media_ / "d.mp4", 1);
    test::make_sample_mp4(media_ / "e.mp4", 1);
    test::write_file(media_ / "five.html",
                     "<!DOCTYPE html><html><head><title>Ma Playlist</title></head><body>"
                     "<video src=\"a.mp4\"></video><video src=\"gone/b.mp4\"></video>"
                     "<video src=\"c.mp4\"></video><video src=\"gone/d.mp4\"></video>"
                     "<video src=\"e.mp4\"></video></body></html>\n");
    const std::string link = server_.url("five.html");
    const test::JobRun first = test::run_job_to_end(link, out_.path(), OutputFormat::Mp3);
    const ListSummary list = summary_of(first);
    EXPECT_EQ(list_tally_text(list), "3 / 5 T\u00C9L\u00C9CHARG\u00C9S \u00B7 2 \u00C9CHECS");
    ASSERT_EQ(list.failures.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const unsigned number = i == 0 ? 2 : 4;
        EXPECT_EQ(list.failures[i].number, number);
        EXPECT_EQ(list.failures[i].title, "Ma Playlist (" + std::to_string(number) + ")");
        EXPECT_EQ(list.failures[i].message, "VID\u00C9O OU PAGE INTROUVABLE");
    }
    const std::string& copy = list.whole_text;
    for (const std::string& part :
         {std::string("3 / 5 T\u00C9L\u00C9CHARG\u00C9S"),
          std::string("\n2 \u00B7 Ma Playlist (2) \u00B7 VID\u00C9O OU PAGE INTROUVABLE\n"),
          std::string("\nERROR: "), "\nLien : " + link + "\n",
          std::string("\nZovezaVorarovero 1.0.0 \u00B7 yt-dlp "), std::string(" \u00B7 ffmpeg ")})
        EXPECT_NE(copy.find(part), std::string::npos) << part << " in:\n" << copy;
    EXPECT_EQ(copy.find("ffmpeg ?"), std::string::npos) << copy;

    std::filesystem::create_directories(media_ / "gone");
    test::make_sample_mp4(media_ / "gone" / "b.mp4", 1);
    test::make_sample_mp4(media_ / "gone" / "d.mp4", 1);
    const std::optional<JobOutcome> outcome = retry(link, {2, 4});
    ASSERT_TRUE(outcome && std::holds_alternative<Success>(*outcome));
    const auto& again = std::get<Success>(*outcome).list;
    ASSERT_TRUE(again);
    EXPECT_EQ(list_tally_text(*again), "5 / 5 T\u00C9L\u00C9CHARG\u00C9S");
    EXPECT_TRUE(again->failures.empty());
    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i)
        files.push_back("Ma Playlist (" + std::to_string(i) + ").mp3");
    EXPECT_EQ(entries_of(out_ / "Ma Playlist"), files);
    for (const int number : {2, 4}) {
        const auto file = out_ / "Ma Playlist" / files[number - 1];
        EXPECT_EQ(test::probe_tag(file, "track"), std::to_string(number));
        EXPECT_EQ(test::probe_tag(file, "album"), "Ma Playlist");
    }
}

// A list of links retried for its failed links alone: those links only are fetched.
TEST_F(ListJob, AListOfLinksRetriesItsFailedLinksAlone) {
    const std::string text =
        server_.url("a.mp4") + "\n" + server_.url("gone/b.mp4") + "\n" + server_.url("c.mp4");
    const test::JobRun first = test::run_job_to_end(text, out_.path(), OutputFormat::Mp3);
    const ListSummary list = summary_of(first);
    ASSERT_EQ(list.failures.size(), 1u);
    EXPECT_EQ(list.failures[0].number, 2u);
    EXPECT_NE(list.whole_text.find("Liens :\n" + server_.url("a.mp4") + "\n"), std::string::npos)
        << list.whole_text;
    std::filesystem::create_directories(media_ / "gone");
    test::make_sample_mp4(media_ / "gone" / "b.mp4", 1);
    test::make_sample_mp4(media_ / "c.mp4", 2);  // a second fetch of it would differ
    const std::optional<JobOutcome> outcome = retry(text, {2});
    ASSERT_TRUE(outcome && std::holds_alternative<Success>(*outcome));
    ASSERT_TRUE(std::get<Success>(*outcome).list);
    EXPECT_EQ(list_tally_text(*std::get<Success>(*outcome).list),
              "3 / 3 T\u00C9L\u00C9CHARG\u00C9S");
    EXPECT_EQ(entries_of(out_.path()), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
}

// A retry after a failure that ended the list goes on from its first video that did not
// finish: the earlier ones are not fetched again, and the count includes them.
TEST_F(ListJob, ARetryGoesOnFromTheFirstVideoThatDidNotFinish) {
    const std::string page = playlist_page();
    const std::string links =
        server_.url("a.mp4") + "\n" + server_.url("b.mp4") + "\n" + server_.url("c.mp4");
    for (const std::string& text : {page, links}) {
        SCOPED_TRACE(text);
        const test::TempDir out("zv-out");
        JobRequest request{split_links(text), out.path(), OutputFormat::Mp3, make_shared_job(), 3};
        SharedJobHandle job = request.job;
        run_job(std::move(request), test::offline_job_options());
        const std::optional<JobOutcome> outcome = job->snapshot().outcome;
        ASSERT_TRUE(outcome && std::holds_alternative<Success>(*outcome));
        const auto& list = std::get<Success>(*outcome).list;
        ASSERT_TRUE(list);
        EXPECT_EQ(list_tally_text(*list), "3 / 3 T\u00C9L\u00C9CHARG\u00C9S");
        if (text == page)
            EXPECT_EQ(entries_of(out / "Ma Playlist"),
                      std::vector<std::string>{"Ma Playlist (3).mp3"});
        else
            EXPECT_EQ(entries_of(out.path()), std::vector<std::string>{"c.mp3"});
    }
}

// Links pasted one a line, with blank lines and spaces between them, in their order, straight
// into the user's folder; the last file is the one the done line shows.
TEST_F(ListJob, SeveralPastedLinksAreOneListOfLinks) {
    const std::string text = server_.url("a.mp4") + "\n\n  " + server_.url("b.mp4") + " \r\n" +
                             server_.url("c.mp4") + "\n";
    const test::JobRun run = test::run_job_to_end(text, out_.path(), OutputFormat::Mp3);
    const ListSummary& list = summary_of(run);
    EXPECT_EQ(list_tally_text(list), "3 / 3 T\u00C9L\u00C9CHARG\u00C9S");
    EXPECT_EQ(list.folder, out_.path());
    EXPECT_EQ(std::get<Done>(run.status).final_path, out_ / "c.mp3");
    EXPECT_EQ(entries_of(out_.path()), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    // The titles come in the links' order, each under the list's place.
    std::vector<std::string> titles;
    for (const JobState& frame : run.frames) {
        EXPECT_TRUE(frame.list_count == 0 || frame.list_count == 3);
        const std::string shown = std::to_string(frame.list_index) + " " + frame.video_title;
        if (!frame.video_title.empty() && (titles.empty() || titles.back() != shown))
            titles.push_back(shown);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"1 a", "2 b", "3 c"}));
    // Seen while yt-dlp starts, before its first line.
    const std::vector<std::string> stages = test::stages_of(run);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "ANALYSE DES LIENS"), stages.end())
        << ::testing::PrintToString(stages);
    EXPECT_EQ(std::find(stages.begin(), stages.end(), "ANALYSE DU LIEN"), stages.end())
        << ::testing::PrintToString(stages);
}

// A cancel while the second video downloads: the first file stays where it went, nothing of the
// second is left anywhere, and the third never starts.
TEST_F(ListJob, CancelDuringTheSecondVideoKeepsTheFirst) {
    std::atomic<bool> pressed{false};
    const test::JobRun run = test::run_job_to_end(
        playlist_page("held/b.mp4"), out_.path(), OutputFormat::Mp4,
        [&](const JobState& frame, SharedJob& job) {
            if (!pressed && frame.list_index == 2 && frame.progress > 1.0f / 3.0f) {
                pressed = true;
                request_cancel(job);
            }
        });
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << run.status.index();
    EXPECT_EQ(entries_of(out_.path()), std::vector<std::string>{"Ma Playlist"});
    EXPECT_EQ(entries_of(out_ / "Ma Playlist"), std::vector<std::string>{"Ma Playlist (1).mp4"});
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// The regular files under `folder` and its sub-folders, by their path from it.
std::map<std::string, std::filesystem::path> files_under(const std::filesystem::path& folder) {
    std::map<std::string, std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end;
         !error && it != end; it.increment(error)) {
        // The job moves and removes files while this looks: a file gone already is skipped.
        std::error_code gone;
        if (it->is_regular_file(gone))
            files.emplace(it->path().lexically_relative(folder).generic_string(), it->path());
    }
    return files;
}

// The videos the job's scratch folders hold finished, by their place in the run: yt-dlp
// finishes each in a folder of the scratch "m" folder named by its number.
std::set<int> made_videos(const std::filesystem::path& tmp) {
    std::set<int> videos;
    for (const auto& [name, file] : files_under(tmp)) {
        const std::filesystem::path relative(name);
        auto part = relative.begin();
        if (relative.begin() == relative.end() || ++part == relative.end() || *part != "m" ||
            ++part == relative.end())
            continue;
        videos.insert(std::atoi(part->c_str()));
    }
    return videos;
}

std::uintmax_t bytes_under(const std::filesystem::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& [name, file] : files_under(folder)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (!error)
            bytes += size;
    }
    return bytes;
}

// Two different videos that share their title, as two pasted links or as a playlist, into a
// folder on the data folder's volume and on another one: each file holds its own video (item 2
// was once taken for downloaded already, from item 1's file left in the scratch folder), and
// nothing of the first is in the scratch folder once the second begins.
TEST_F(ListJob, VideosSharingATitleEachKeepTheirOwnMedia) {
    const std::string list = same_title_list();
    for (const char* folder : {"x", "y"})
        std::filesystem::create_directory(media_ / folder);
    std::filesystem::create_symlink(media_ / "a.mp4", media_ / "x" / "Same.mp4");
    std::filesystem::create_symlink(media_ / "long.mp4", media_ / "y" / "Same.mp4");
    const std::string pasted = server_.url("x/Same.mp4") + "\n" + server_.url("y/Same.mp4");
    const std::filesystem::path sources[] = {media_ / "a.mp4", media_ / "long.mp4"};
    struct Case {
        const char* name;
        std::string link;
        OutputFormat format;
        bool other_volume;
    };
    const Case cases[] = {
        {"pasted, other volume", pasted, OutputFormat::Mp4, true},
        {"pasted, same volume", pasted, OutputFormat::Mp4, false},
        {"playlist, other volume", list, OutputFormat::Mp4, true},
        {"playlist, same volume", list, OutputFormat::Mp4, false},
        {"pasted MP3, other volume", pasted, OutputFormat::Mp3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir out("zv-out");
        std::optional<test::SmallVolume> volume;
        if (c.other_volume) {
            volume.emplace(out.path(), 16 * 1024 * 1024);
            if (!volume->error().empty())
                GTEST_SKIP() << "no volume of our own: " << volume->error();
        }
        bool first_left = false;
        const test::JobRun run = test::run_job_to_end(
            c.link, out.path(), c.format, [&](const JobState& frame, SharedJob&) {
                if (frame.list_index == 2 && made_videos(home_.tmp()).count(1) != 0)
                    first_left = true;
            });
        EXPECT_EQ(list_tally_text(summary_of(run)), "2 / 2 T\u00C9L\u00C9CHARG\u00C9S");
        const auto files = files_under(out.path());
        ASSERT_EQ(files.size(), 2u);
        const std::string ext(format_word(c.format));
        // Named as the title says, in the list's order.
        const std::filesystem::path placed[] = {files.begin()->second, files.rbegin()->second};
        EXPECT_EQ(placed[0].filename(), "Same (2)." + ext);
        EXPECT_EQ(placed[1].filename(), "Same." + ext);
        for (int item = 0; item < 2; ++item) {
            const std::filesystem::path& file = placed[1 - item];
            if (c.format == OutputFormat::Mp4)
                EXPECT_EQ(test::video_checksum(file), test::video_checksum(sources[item]))
                    << item + 1;
            else
                EXPECT_NEAR(test::probe_duration(file), item + 1.0, 0.2) << item + 1;
        }
        EXPECT_FALSE(first_left);
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    }
}

// The same playlist twice into one folder: the second run finds each file there already and
// adds nothing (its first file once stayed in the scratch folder and became the second video).
TEST_F(ListJob, TheSameListTwiceAddsNothing) {
    const std::string list = same_title_list();
    std::map<std::string, std::filesystem::path> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const test::JobRun job =
            test::run_job_to_end(list, out_.path(), OutputFormat::Mp4);
        EXPECT_EQ(summary_of(job).finished, 2u);
        const auto files = files_under(out_.path());
        ASSERT_EQ(files.size(), 2u);
        if (run == 0) {
            first = files;
            continue;
        }
        EXPECT_EQ(files, first);
        for (const auto& [name, file] : files) {
            const bool second = file.filename() == "Same (2).mp4";
            EXPECT_EQ(test::probe_tag(file, "track"), second ? "2" : "1") << name;
            EXPECT_NEAR(test::probe_duration(file), second ? 2.0 : 1.0, 0.2) << name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// Many pasted links that all give a video titled "a", two different videos in turn: yt-dlp goes
// on with the next while the worker puts the last one in place, and neither meets the other's
// file (yt-dlp once found the previous one there, or lost it under its feet).
TEST_F(ListJob, ManyLinksOfOneTitleAreEachTheirOwnVideo) {
    test::make_sample_mp4(media_ / "long.mp4", 2);
    constexpr int kLinks = 24;
    std::string text;
    for (int i = 1; i <= kLinks; ++i) {
        const std::filesystem::path folder = media_ / std::to_string(i);
        std::filesystem::create_directory(folder);
        std::filesystem::create_symlink(media_ / (i % 2 == 1 ? "a.mp4" : "long.mp4"),
                                        folder / "a.mp4");
        text += server_.url(std::to_string(i) + "/a.mp4") + "\n";
    }
    const test::JobRun run = test::run_job_to_end(text, out_.path(), OutputFormat::Mp4, {},
                                                  std::chrono::seconds(600));
    EXPECT_EQ(summary_of(run).finished, static_cast<unsigned>(kLinks));
    for (int i = 1; i <= kLinks; ++i) {
        const std::string name =
            i == 1 ? std::string("a.mp4") : "a (" + std::to_string(i) + ").mp4";
        EXPECT_NEAR(test::probe_duration(out_ / name), i % 2 == 1 ? 1.0 : 2.0, 0.2) << name;
    }
    EXPECT_EQ(entries_of(out_.path()).size(), static_cast<std::size_t>(kLinks));
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// Six videos into a folder on another volume: the scratch folder never holds a video the list
// has gone past (each copy across once left its source there, and the list took room for all).
TEST_F(ListJob, AListAcrossVolumesNeedsScratchRoomForTwoVideos) {
    std::string page = "<!DOCTYPE html><html><head><title>Six</title></head><body>";
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "v" + std::to_string(i) + ".mp4";
        test::make_sample_mp4(media_ / name, 4);
        page += "<video src=\"" + name + "\"></video>";
    }
    test::write_file(media_ / "six.html", page + "</body></html>\n");
    test::SmallVolume volume(out_.path(), 16 * 1024 * 1024);
    if (!volume.error().empty())
        GTEST_SKIP() << "no volume of our own: " << volume.error();
    std::set<std::string> left_behind;
    std::uintmax_t peak = 0;
    const test::JobRun run = test::run_job_to_end(
        server_.url("six.html"), out_.path(), OutputFormat::Mp4,
        [&](const JobState& frame, SharedJob&) {
            // The job places a video before it shows the next one's place, so a video before
            // the place shown is in the output folder and nowhere else.
            for (const int video : made_videos(home_.tmp()))
                if (video < static_cast<int>(frame.list_index))
                    left_behind.insert(std::to_string(video) + " at " +
                                       std::to_string(frame.list_index));
            peak = std::max(peak, bytes_under(home_.tmp()));
        });
    EXPECT_EQ(summary_of(run).finished, 6u);
    EXPECT_TRUE(left_behind.empty()) << *left_behind.begin();
    RecordProperty("scratch_peak_bytes", std::to_string(peak));
    std::cout << "scratch peak: " << peak << " bytes, output: " << bytes_under(out_.path())
              << " bytes\n";
}

}  // namespace
}  // namespace zv::job
