#pragma once
// The one record a job's worker and the interface share. Every access goes through one mutex,
// held only for a field update or a copy: never across I/O, a wait or a draw.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zv::job {

// A failure with this exact message means the job was cancelled.
inline constexpr std::string_view CANCEL_MARKER = "__CANCEL__";

// How a list of videos (a playlist, or several links pasted at once) ended.
struct ListSummary {
    unsigned count = 0;          // videos in the list
    unsigned finished = 0;       // videos whose file is in place
    unsigned failed = 0;         // videos that failed on their own, the others going on
    std::string first_failure;   // the French message of the first of those; empty: none
    std::filesystem::path folder;  // where its files went: the playlist's folder, or the user's
    bool operator==(const ListSummary&) const = default;
};

struct Success {
    // Absent when yt-dlp named no file; for a list of links, the last file placed.
    std::optional<std::filesystem::path> final_path;
    std::optional<ListSummary> list = {};  // present for a list job
    bool operator==(const Success&) const = default;
};

struct Failure {
    std::string message;  // a French message for the user, or CANCEL_MARKER
    // yt-dlp's name of the browser whose cookies may get past this failure; empty: none offered.
    std::string cookies_browser = {};
    // What copying the message gives: yt-dlp's own whole line when the message is its words
    // (shortened for the screen); empty: the message itself.
    std::string whole_text = {};
    // For a list ended by this failure, the first video (counted from 1) that did not finish, from
    // which a retry goes on; 1 for a single video.
    unsigned resume_from = 1;
    bool operator==(const Failure&) const = default;
};

using JobOutcome = std::variant<Success, Failure>;

inline bool is_cancel(const JobOutcome& outcome) {
    const auto* failure = std::get_if<Failure>(&outcome);
    return failure != nullptr && failure->message == CANCEL_MARKER;
}

// The fields of the record. A copy of it is the interface's snapshot for one frame.
struct JobState {
    std::string stage;        // headline of the current step
    std::string detail;       // second line under it
    std::string video_title;  // from yt-dlp's title line; empty until then
    // While a list job runs, once its length is known: its name (the playlist's title, or empty
    // for pasted links), the video being fetched (from 1) and how many there are; 0: no list.
    std::string list_name;
    unsigned list_index = 0;
    unsigned list_count = 0;
    std::optional<JobOutcome> outcome;   // written once, as the worker's last act
    std::optional<std::uint32_t> child_pid;  // the running yt-dlp, while it runs
    float progress = 0.0f;       // of the current step; may exceed 1 (shown clamped)
    bool indeterminate = false;  // no measurable progress right now
    bool cancel_requested = false;  // set by the interface, never reset within a job
};

class SharedJob {
public:
    // Runs `update` with the lock held. Keep it to field assignments: texts are built before
    // and moved in whole.
    template <class F>
    decltype(auto) with_lock(F&& update) {
        std::lock_guard lock(mutex_);
        return update(state_);
    }

    // A copy of every field, for drawing without the lock.
    JobState snapshot() const {
        std::lock_guard lock(mutex_);
        return state_;
    }

    // Moves the outcome out, leaving it absent.
    std::optional<JobOutcome> take_published_outcome() {
        std::lock_guard lock(mutex_);
        return std::exchange(state_.outcome, std::nullopt);
    }

private:
    mutable std::mutex mutex_;
    JobState state_;
};

// Any thread but the one holding the lock. Whether the interface asked the job to stop; false
// when the lock itself fails, so that whatever is waiting goes on as it was.
inline bool cancel_was_requested(SharedJob& job) noexcept {
    try {
        return job.with_lock([](const JobState& state) { return state.cancel_requested; });
    } catch (...) {
        return false;
    }
}

// The interface holds one handle at all times, a job's worker another for the job's lifetime.
using SharedJobHandle = std::shared_ptr<SharedJob>;

inline SharedJobHandle make_shared_job() { return std::make_shared<SharedJob>(); }

}  // namespace zv::job
