#include "download/job/list/video_list.h"

#include <algorithm>
#include <utility>

#include "download/job/list/list_tally.h"
#include "download/job/place/playlist_folder.h"

namespace zv::job {
namespace {

constexpr std::string_view kLinksName = "LIENS";
constexpr std::string_view kSeparator = " \xC2\xB7 ";  // space, middle dot, space

}  // namespace

bool ends_the_list(ErrorCause cause) {
    switch (cause) {
        case ErrorCause::NoConnection:
        case ErrorCause::BotCheck:
        case ErrorCause::RateLimit:
        case ErrorCause::CookiesUnreadable:
        case ErrorCause::DiskFull:
        case ErrorCause::FolderRefused:
        case ErrorCause::FolderMissing:
        case ErrorCause::FfmpegMissing:
            return true;
        default:
            return false;
    }
}

VideoList::VideoList(std::filesystem::path output, unsigned link_count, unsigned first_video,
                     OutputFormat format, std::vector<unsigned> only)
    : output_(std::move(output)),
      format_(format),
      links_(link_count > 1),
      active_(link_count > 1),
      count_(link_count > 1 ? link_count : 0),
      finished_(first_video > 0 ? first_video - 1 : 0),
      only_(std::move(only)),
      name_(links_ ? kLinksName : std::string_view()) {
    if (links_ && only_.empty()) {
        for (unsigned number = std::max(first_video, 1u); number <= link_count; ++number)
            only_.push_back(number);
    }
    // The links not tried again finished in the earlier run; a playlist's count comes with its
    // first video.
    if (links_) {
        finished_ = link_count - std::min<unsigned>(link_count, only_.size());
        earlier_counted_ = true;
    }
}

// The number of the video begun last: a playlist's own index; a list of links counts its
// links in their order.
unsigned VideoList::current_number() const {
    if (!links_ && place_.index)
        return *place_.index;
    const unsigned slot = run_finished_ + failed_;
    if (slot < only_.size())
        return only_[slot];
    return position();
}

unsigned VideoList::position() const {
    const unsigned next = finished_ + failed_ + (video_open_ ? 1 : 0);
    return count_ > 0 ? std::clamp(next, 1u, count_) : std::max(next, 1u);
}

void VideoList::publish(SharedJob& job) const {
    std::string name = name_;
    const unsigned index = position();
    job.with_lock([&](JobState& s) {
        s.list_name.swap(name);
        s.list_index = index;
        s.list_count = count_;
    });
}

void VideoList::begin_video(LineState& state, SharedJob& job) {
    // A video still open when the next one begins is not counted: it was passed over, or its
    // error line came before its first line (standard error overtaking standard output) and
    // counted it already.
    place_ = state.place;
    video_open_ = true;
    if (!links_) {
        if (place_.count)
            count_ = std::max(count_, *place_.count);
        if (!earlier_counted_ && !only_.empty() && count_ > 0) {
            finished_ = count_ - std::min<unsigned>(count_, only_.size());
            earlier_counted_ = true;
        }
        if (name_.empty())
            name_ = place_.title.empty() ? std::string("PLAYLIST") : place_.title;
    }
    // A pasted link that itself gave several videos makes the list longer.
    if (links_ && place_.several())
        count_ = std::max(count_, finished_ + failed_ + 1);
    const double done = finished_ + failed_;
    state.bar_start = count_ > 0 ? done / count_ : 0.0;
    state.bar_share = count_ > 0 ? 1.0 / count_ : 1.0;
    // Nothing of the video before stays on screen, in the same step that shows the new place:
    // the next lines bring the title and figures of this one, whose first stream is its video
    // (the sound alone in an audio format).
    std::string name = name_;
    std::string stage(is_audio(format_) ? "AUDIO" : "VID\xC3\x89O");
    const unsigned index = position();
    job.with_lock([&](JobState& s) {
        s.list_name.swap(name);
        s.list_index = index;
        s.list_count = count_;
        s.video_title.clear();
        s.detail.clear();
        s.stage.swap(stage);
    });
}

void VideoList::video_failed(std::string message, std::string whole_line) {
    if (!first_unfinished_)
        first_unfinished_ = finished_ + failed_ + 1;
    ++failed_;
    video_open_ = false;
    reasons_.emplace_back(message, whole_line);
    if (first_failure_.empty()) {
        first_failure_ = std::move(message);
        first_failure_whole_ = std::move(whole_line);
    }
}

ListStep VideoList::follow(LineState& state, SharedJob& job) {
    if (!active_) {
        if (!state.place.several())
            return {};
        // Whatever came before the first video was the link's own, not a video's.
        active_ = true;
        files_ = state.files_reported;
        errors_ = state.error_lines;
    }
    if (state.videos_begun != begun_) {
        begun_ = state.videos_begun;
        begin_video(state, job);
        return {};
    }
    if (video_open_ && !state.title.empty())
        titles_.insert_or_assign(current_number(), state.title);
    if (state.files_reported != files_) {
        files_ = state.files_reported;
        if (!state.final_path)
            return {};
        Result<std::filesystem::path> into = folder_for(place_);
        if (!into)
            return {ListStep::Kind::End, {}, {}, {ErrorCause::FolderRefused, into.error()}};
        return {ListStep::Kind::Place, *state.final_path, into.value(), {}, state.cover_url};
    }
    if (state.error_lines != errors_) {
        errors_ = state.error_lines;
        ClassifiedError error = classify_failure(state.last_error_line);
        if (ends_the_list(error.cause))
            return {ListStep::Kind::End, {}, {}, std::move(error)};
        video_failed(std::move(error.message), std::move(error.whole_line));
        publish(job);
    }
    return {};
}

Result<std::filesystem::path> VideoList::folder_for(const ListPlace& place) {
    if (!place.several())
        return output_;
    auto known = playlist_folders_.find(place.title);
    if (known != playlist_folders_.end())
        return known->second;
    Result<std::filesystem::path> made = make_playlist_folder(output_, place.title);
    if (made)
        playlist_folders_.emplace(place.title, made.value());
    return made;
}

void VideoList::placed(std::filesystem::path file, SharedJob& job) {
    placed_numbers_.insert(current_number());
    ++run_finished_;
    ++finished_;
    video_open_ = false;
    if (!links_ && !shown_folder_)
        shown_folder_ = file.parent_path();
    last_file_ = std::move(file);
    publish(job);
}

unsigned VideoList::resume_from() const {
    return first_unfinished_.value_or(finished_ + failed_ + 1);
}

std::vector<ListFailure> VideoList::failures() const {
    // The videos this run was to fetch: those named, else the playlist's from where it began.
    std::vector<unsigned> wanted = only_;
    if (wanted.empty()) {
        const unsigned first = finished_ - run_finished_ + 1;
        for (unsigned number = first; number <= count_; ++number)
            wanted.push_back(number);
    }
    std::vector<ListFailure> failures;
    std::size_t reason = 0;
    for (const unsigned number : wanted) {
        if (placed_numbers_.contains(number))
            continue;
        ListFailure failure;
        failure.number = number;
        if (const auto title = titles_.find(number); title != titles_.end())
            failure.title = title->second;
        if (reason < reasons_.size()) {
            failure.message = reasons_[reason].first;
            failure.whole_line = reasons_[reason].second;
            ++reason;
        }
        failures.push_back(std::move(failure));
    }
    return failures;
}

JobOutcome VideoList::outcome() const {
    ListSummary summary;
    summary.count = std::max(count_, finished_ + failed_);
    summary.finished = finished_;
    // A video still open at the end made no file. Its error line may have come before it and
    // been counted already, so the count of the list bounds the failures.
    summary.failed = std::min(failed_ + (video_open_ ? 1u : 0u), summary.count - finished_);
    summary.first_failure = first_failure_;
    summary.failures = failures();
    // Every video that made no file failed, whether or not yt-dlp said why.
    if (!summary.failures.empty())
        summary.failed = std::min<unsigned>(summary.failures.size(), summary.count - finished_);
    summary.folder = shown_folder_.value_or(output_);
    if (finished_ == 0 && summary.failed > 0) {
        std::string message = list_tally_text(summary);
        Failure failure;
        // A copy of it gives yt-dlp's whole line in the place of its shortened words.
        if (!first_failure_whole_.empty())
            failure.whole_text = message + std::string(kSeparator) + first_failure_whole_;
        if (!first_failure_.empty())
            message += std::string(kSeparator) + first_failure_;
        failure.message = std::move(message);
        return failure;
    }
    // A playlist's files are shown by their folder; a list of links by its last file.
    Success success{links_ ? last_file_ : std::nullopt, std::move(summary)};
    return success;
}

}  // namespace zv::job
