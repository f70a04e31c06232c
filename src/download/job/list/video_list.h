#pragma once
// What the worker of a list job knows of its videos during one run of yt-dlp: how many there
// are, which one is fetched, which finished or failed on their own, and where each file goes.
// A list is a playlist (one link that gave several videos) or several links pasted at once.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "download/job/error_classifier.h"
#include "download/job/run/output_line.h"
#include "download/shared/shared_job.h"
#include "platform/result.h"

namespace zv::job {

// What the worker does after a line.
struct ListStep {
    enum class Kind {
        None,
        Place,  // put `file` into `into`, then tell placed() or end the list with its failure
        End,    // `error` would fail every video: the list ends at once with it
    };
    Kind kind = Kind::None;
    std::filesystem::path file;
    std::filesystem::path into;
    ClassifiedError error;
    std::string cover_url = {};  // for Place: the thumbnail its video named, empty when none
};

// A failure that would fail every later video as well: the network, the site refusing this
// machine, the disk, the folders or a missing tool. Any other failure is the video's own.
bool ends_the_list(ErrorCause cause);

// Worker thread only.
class VideoList {
  public:
    // `link_count`: the links pasted (more than one makes this a list from the start);
    // `first_video`: the video (from 1) the run begins with, those before it having finished in
    // an earlier run. The files go into `output`, a playlist's into a folder of its own there.
    // `format` names the first stream of each video. `only`, when not empty, names the videos
    // (from 1, in their order) this run fetches, all others having finished before: the failed
    // ones of an earlier run, tried again.
    VideoList(std::filesystem::path output, unsigned link_count, unsigned first_video,
              OutputFormat format, std::vector<unsigned> only = {});

    bool active() const { return active_; }

    // After each line was handled into `state`: a playlist becomes a list when its first video
    // begins; then each video that begins sets the part of the bar it fills in `state`, and the
    // list's name, place and count in `job`. Returns what the worker must do next.
    ListStep follow(LineState& state, SharedJob& job);

    // The file of the last Place step is in the folder at `file`.
    void placed(std::filesystem::path file, SharedJob& job);

    // The first video (from 1) that did not finish: a retry of the list begins there.
    unsigned resume_from() const;

    // At the end of a run that nothing ended early. Success with the count, the folder to show,
    // the last file and each failed video (its number, title and reason; the reasons go to the
    // videos that made no file in their order, as yt-dlp fetches them one after the other); a
    // Failure with the first video's message when none finished.
    JobOutcome outcome() const;

  private:
    void begin_video(LineState& state, SharedJob& job);
    void video_failed(std::string message, std::string whole_line);
    unsigned position() const;
    unsigned current_number() const;
    std::vector<ListFailure> failures() const;
    void publish(SharedJob& job) const;
    Result<std::filesystem::path> folder_for(const ListPlace& place);

    std::filesystem::path output_;
    OutputFormat format_;
    bool links_;
    bool active_;
    unsigned count_;
    unsigned finished_;
    unsigned failed_ = 0;
    std::optional<unsigned> first_unfinished_;
    std::string first_failure_;
    std::string first_failure_whole_;  // its error line whole; empty for a message of ours
    std::vector<unsigned> only_;       // see the constructor
    bool earlier_counted_ = false;     // the videos of `only_`'s earlier run are in finished_
    unsigned run_finished_ = 0;        // videos placed in this run
    std::set<unsigned> placed_numbers_;       // their numbers
    std::map<unsigned, std::string> titles_;  // each begun video's title, by number
    std::vector<std::pair<std::string, std::string>> reasons_;  // message, whole line; in order
    std::string name_;
    bool video_open_ = false;  // a video began and has neither finished nor failed
    ListPlace place_;          // of the video begun last
    // The run's counters as last seen.
    unsigned begun_ = 0;
    unsigned files_ = 0;
    unsigned errors_ = 0;
    std::map<std::string, std::filesystem::path> playlist_folders_;
    std::optional<std::filesystem::path> shown_folder_;
    std::optional<std::filesystem::path> last_file_;
};

}  // namespace zv::job
