#pragma once
// The one record a job's worker and the interface share. Every access goes through one mutex,
// held only for a field update or a copy: never across I/O, a wait or a draw.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zv::job {

// A video of a list that failed on its own, the others going on.
struct ListFailure {
    unsigned number = 0;     // its place in the list (from 1): its track number, or its link's
    std::string title;       // empty when yt-dlp never named it
    std::string message;     // the French reason; empty when yt-dlp gave none
    std::string whole_line;  // yt-dlp's error line whole, when the message is its words
    bool operator==(const ListFailure&) const = default;
};

// How a list of videos (a playlist, or several links pasted at once) ended.
struct ListSummary {
    unsigned count = 0;          // videos in the list
    unsigned finished = 0;       // videos whose file is in place
    unsigned failed = 0;         // videos that failed on their own, the others going on
    std::string first_failure;   // the French message of the first of those; empty: none
    std::filesystem::path folder;  // where its files went: the playlist's folder, or the user's
    std::vector<ListFailure> failures = {};  // each video that failed, in the list's order
    // What copying the failures gives (see failure_report.h); empty without failures.
    std::string whole_text = {};
    bool operator==(const ListSummary&) const = default;
};

struct Success {
    // Absent when yt-dlp named no file; for a list of links, the last file placed.
    std::optional<std::filesystem::path> final_path;
    std::optional<ListSummary> list = {};  // present for a list job
    bool operator==(const Success&) const = default;
};

struct Failure {
    std::string message;  // a French message for the user
    // yt-dlp's name of the browser whose cookies may get past this failure; empty: none offered.
    std::string cookies_browser = {};
    // What copying the message gives: the message with yt-dlp's own error and warning lines, the
    // link and the tools' versions (see failure_report.h); empty: the message itself.
    std::string whole_text = {};
    // For a list ended by this failure, the first video (counted from 1) that did not finish, from
    // which a retry goes on; 1 for a single video.
    unsigned resume_from = 1;
    bool operator==(const Failure&) const = default;
};

// The job stopped because the user asked it to: nothing failed.
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};

using JobOutcome = std::variant<Success, Failure, Cancelled>;

inline bool is_cancel(const JobOutcome& outcome) {
    return std::holds_alternative<Cancelled>(outcome);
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
    // `on_change`, when given, is called after the first change that follows each
    // take_change_count (and after the first change of all), on the changing thread once the
    // lock is released: the interface builds a frame only when the record changed, and is told so
    // once however many changes come before it looks. It must be safe to call from any thread.
    explicit SharedJob(std::function<void()> on_change = {}) : on_change_(std::move(on_change)) {}

    // Runs `update` with the lock held; counts as a change of the record. Keep it to field
    // assignments: texts are built before and moved in whole.
    template <class F>
    decltype(auto) with_lock(F&& update) {
        ChangeNotice notice(*this);  // destroyed after the lock below is released
        std::lock_guard lock(mutex_);
        ++changes_;
        notice.due = std::exchange(armed_, false) && on_change_;
        return update(state_);
    }

    // Runs `inspect` on the fields with the lock held, changing nothing.
    template <class F>
    decltype(auto) read(F&& inspect) const {
        std::lock_guard lock(mutex_);
        return inspect(static_cast<const JobState&>(state_));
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

    // Interface thread, once a frame before the snapshot: how many changes the record has had.
    // The next change calls `on_change` again.
    std::uint64_t take_change_count() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        return changes_;
    }

private:
    struct ChangeNotice {
        explicit ChangeNotice(const SharedJob& job) : job(job) {}
        ChangeNotice(const ChangeNotice&) = delete;
        ChangeNotice& operator=(const ChangeNotice&) = delete;
        ~ChangeNotice() {
            if (due)
                job.on_change_();
        }
        const SharedJob& job;
        bool due = false;
    };

    mutable std::mutex mutex_;
    JobState state_;
    std::uint64_t changes_ = 0;
    bool armed_ = true;
    const std::function<void()> on_change_;
};

// Any thread but the one holding the lock. Whether the interface asked the job to stop; false
// when the lock itself fails, so that whatever is waiting goes on as it was.
inline bool cancel_was_requested(const SharedJob& job) noexcept {
    try {
        return job.read([](const JobState& state) { return state.cancel_requested; });
    } catch (...) {
        return false;
    }
}

// The interface holds one handle at all times, a job's worker another for the job's lifetime.
using SharedJobHandle = std::shared_ptr<SharedJob>;

// `on_change`: see SharedJob.
inline SharedJobHandle make_shared_job(std::function<void()> on_change = {}) {
    return std::make_shared<SharedJob>(std::move(on_change));
}

}  // namespace zv::job
