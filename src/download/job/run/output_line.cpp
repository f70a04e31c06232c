#include "download/job/run/output_line.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <variant>

#include "download/job/shown_text.h"
#include "download/shared/text_format.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

constexpr std::string_view kErrorPrefix = "ERROR:";
constexpr std::string_view kDetailSeparator = " \xC2\xB7 ";  // space, middle dot, space
constexpr std::string_view kFinishingStage = "FINALISATION";

BarProgress& bar_of(LineState& state, OutputFormat format) {
    if (!state.bar)
        state.bar.emplace(format);
    return *state.bar;
}

// The whole bar: the current video's own bar inside the part of it that the video fills.
float overall_progress(const LineState& state, const BarProgress& bar) {
    return static_cast<float>(state.bar_start + state.bar_share * bar.fraction());
}

// The detail line: the sizes when the total is known (the size so far when only that is), the
// speed and the remaining time when given, joined by the separator.
std::string progress_detail(double downloaded, double total, std::optional<double> speed,
                            std::optional<double> eta) {
    std::string detail;
    detail.reserve(64);
    const auto separate = [&detail] {
        if (!detail.empty())
            detail += kDetailSeparator;
    };
    if (total > 0) {
        append_size(detail, downloaded);
        detail += " / ";
        append_size(detail, total);
    } else if (downloaded > 0) {
        append_size(detail, downloaded);
    }
    if (speed) {
        separate();
        append_speed(detail, *speed);
    }
    if (eta) {
        separate();
        detail += "RESTE ";
        append_eta(detail, *eta);
    }
    return detail;
}

void handle_progress(const ProgressSample& sample, OutputFormat format, LineState& state,
                     SharedJob& job) {
    const double downloaded = sample.downloaded.value_or(0.0);
    const double total = sample.total ? *sample.total : sample.total_estimate.value_or(0.0);
    const double fraction = total > 0 ? std::clamp(downloaded / total, 0.0, 1.0) : 0.0;

    // A stream that starts again from the bottom after nearly finishing is the next stream: for
    // an MP4 job, the audio after the video.
    if (state.previous_fraction > 0.9 && fraction < 0.2)
        ++state.stream_restarts;
    BarProgress& bar = bar_of(state, format);
    bar.download(state.stream_restarts, downloaded, total, sample.speed);
    const std::string_view headline =
        is_audio(format) || state.stream_restarts > 0 ? "AUDIO" : "VIDÉO";
    const bool finished = total > 0 && downloaded >= total;
    // Bytes arrive but nobody knows how many will: no fraction to show, only that it moves.
    const bool unsized = total <= 0 && downloaded > 0;
    const bool last_in = finished && bar.is_last_stream(state.stream_restarts);
    state.awaiting_conversion = last_in && bar.conversion_measurable();
    state.length_wanted =
        last_in && bar.conversion_follows() && !bar.conversion_measurable() && !state.length_asked;

    // The sizes are the whole job's, whatever stream is arriving, and a total shows only once
    // it is known: the plan's sizes, or the last stream's exact one. An estimate moves with each
    // fragment, and a single stream's total would fall when the next stream begins.
    const double shown_downloaded = bar.downloaded_in_all();
    const double shown_total = bar.known_total(sample.total.value_or(0.0)).value_or(0.0);
    // A finished stream has no speed left to show, only its size.
    std::string detail =
        finished ? progress_detail(shown_downloaded, shown_total, std::nullopt, std::nullopt)
                 : progress_detail(shown_downloaded, shown_total, sample.speed, sample.eta);

    std::string stage(finished ? kFinishingStage : headline);
    const float progress = overall_progress(state, bar);
    // Swapping hands the old texts back, so they are freed after the lock is released.
    job.with_lock([&](JobState& s) {
        s.stage.swap(stage);
        // A conversion measured against the video's length shows its own progress next.
        s.indeterminate = (finished && !state.awaiting_conversion) || unsized;
        // Within the download the bar never moves back; not-a-number compares false.
        if (progress > s.progress)
            s.progress = progress;
        s.detail.swap(detail);
    });
    state.previous_fraction = fraction;
    ++state.progress_lines;
    state.downloading = !finished;
    state.downloaded = shown_downloaded;
    state.total = shown_total;
}

void handle_plan(const MediaPlan& plan, OutputFormat format, LineState& state) {
    // A plan line comes before each video's download: its streams are counted afresh.
    bar_of(state, format).plan(plan);
    state.stream_restarts = 0;
    state.previous_fraction = 0.0;
    state.awaiting_conversion = false;
    state.length_wanted = false;
    state.length_asked = false;
    ++state.plans;
}

}  // namespace

void show_stalled_download(const LineState& state, SharedJob& job) {
    if (!state.downloading)
        return;
    std::string detail = progress_detail(state.downloaded, state.total, 0.0, std::nullopt);
    job.with_lock([&](JobState& s) { s.detail.swap(detail); });
}

void show_conversion(const ConversionReading& reading, LineState& state, SharedJob& job) {
    if (!state.awaiting_conversion || !state.bar || !state.bar->duration())
        return;
    BarProgress& bar = *state.bar;
    bar.convert(reading.out_seconds);
    // The bar's percentage is the job's one figure; the step gets its time left, when ffmpeg's
    // speed gives one.
    const double left = std::max(*bar.duration() - reading.out_seconds, 0.0);
    std::string detail;
    if (reading.speed) {
        detail = "RESTE ";
        append_eta(detail, left / *reading.speed);
    }
    std::string stage(kFinishingStage);
    const float progress = overall_progress(state, bar);
    job.with_lock([&](JobState& s) {
        s.stage.swap(stage);
        s.indeterminate = false;
        if (progress > s.progress)
            s.progress = progress;
        s.detail.swap(detail);
    });
}

void learn_media_length(std::optional<double> seconds, LineState& state) {
    state.length_wanted = false;
    state.length_asked = true;
    if (!state.bar || !seconds)
        return;
    state.bar->learn_duration(*seconds);
    state.awaiting_conversion = state.bar->conversion_measurable();
}

namespace {

// What each marked line does to the run's state and to the job.
struct MarkedLineEffect {
    OutputFormat format;
    LineState& state;
    SharedJob& job;

    void operator()(TitleLine& line) const {
        keep_for_display(line.title, MAX_TITLE_CHARACTERS);
        state.title = line.title;
        job.with_lock([&](JobState& s) { s.video_title.swap(line.title); });
    }
    void operator()(FileLine& line) const {
        state.final_path = platform::path_from_text(line.path);
        ++state.files_reported;
    }
    void operator()(CoverLine& line) const { state.cover_url = std::move(line.url); }
    void operator()(ListPlace& place) const {
        // A new video begins: its streams count from the first again, and it has no cover yet.
        keep_for_display(place.title, MAX_TITLE_CHARACTERS);
        state.place = std::move(place);
        state.cover_url.clear();
        state.title.clear();
        if (state.place.several())
            state.several_videos = true;
        ++state.videos_begun;
        state.stream_restarts = 0;
        state.previous_fraction = 0.0;
        state.downloading = false;
        // Its bar is its own, from nothing; its plan line follows.
        state.bar.reset();
        state.awaiting_conversion = false;
        state.length_wanted = false;
        state.length_asked = false;
    }
    void operator()(const MediaPlan& plan) const { handle_plan(plan, format, state); }
    void operator()(const ProgressSample& sample) const {
        handle_progress(sample, format, state, job);
    }
    void operator()(UnreadableLine) const {}
};

}  // namespace

void handle_output_line(const OutputLine& line, OutputFormat format, LineState& state,
                        SharedJob& job) {
    const std::string_view text = line.text;
    if (std::optional<MarkedLine> marked = read_marked_line(text)) {
        std::visit(MarkedLineEffect{format, state, job}, *marked);
    } else if (line.from_stderr) {
        state.tool_messages.note(text);
        if (text.starts_with(kErrorPrefix)) {
            state.last_error_line = text;
            ++state.error_lines;
        }
        if (!platform::is_blank(text))
            state.last_stderr_line = text;
    }
}

}  // namespace zv::job
