#include "download/job/output_line.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "download/job/file_tags.h"
#include "download/job/json_string.h"
#include "download/job/media_plan.h"
#include "download/job/progress_parser.h"
#include "download/job/shown_text.h"
#include "download/shared/text_format.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

constexpr std::string_view kTitleMarker = "__T__";
constexpr std::string_view kFileMarker = "__F__";
constexpr std::string_view kProgressMarker = PROGRESS_MARKER;
constexpr std::string_view kListMarker = "__L__";
constexpr std::string_view kErrorPrefix = "ERROR:";
constexpr std::string_view kDetailSeparator = " \xC2\xB7 ";  // space, middle dot, space

constexpr std::string_view kPlanMarker = PLAN_MARKER;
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

void handle_progress(std::string_view fields, OutputFormat format, LineState& state,
                     SharedJob& job) {
    const std::optional<ProgressSample> sample = parse_progress_sample(fields);
    if (!sample)
        return;
    const double downloaded = sample->downloaded.value_or(0.0);
    const double total = sample->total ? *sample->total : sample->total_estimate.value_or(0.0);
    const double fraction = total > 0 ? std::clamp(downloaded / total, 0.0, 1.0) : 0.0;

    // A stream that starts again from the bottom after nearly finishing is the next stream: for
    // an MP4 job, the audio after the video.
    if (state.previous_fraction > 0.9 && fraction < 0.2)
        ++state.stream_restarts;
    BarProgress& bar = bar_of(state, format);
    bar.download(state.stream_restarts, downloaded, total, sample->speed);
    const std::string_view headline =
        is_audio(format) || state.stream_restarts > 0 ? "AUDIO" : "VIDÉO";
    const bool finished = total > 0 && downloaded >= total;
    // Bytes arrive but nobody knows how many will: no fraction to show, only that it moves.
    const bool unsized = total <= 0 && downloaded > 0;
    state.awaiting_conversion =
        finished && bar.is_last_stream(state.stream_restarts) && bar.conversion_measurable();

    // With every size known beforehand, the sizes are the whole job's: one total from the start.
    const std::optional<double> planned = bar.planned_total();
    const double shown_downloaded = planned ? bar.downloaded_in_all() : downloaded;
    const double shown_total = planned ? *planned : total;
    // A finished stream has no speed left to show, only its size.
    std::string detail =
        finished ? progress_detail(shown_downloaded, shown_total, std::nullopt, std::nullopt)
                 : progress_detail(shown_downloaded, shown_total, sample->speed, sample->eta);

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

void handle_plan(std::string_view fields, OutputFormat format, LineState& state) {
    const std::optional<MediaPlan> plan = parse_media_plan(fields);
    if (!plan)
        return;
    // A plan line comes before each video's download: its streams are counted afresh.
    bar_of(state, format).plan(*plan);
    state.stream_restarts = 0;
    state.previous_fraction = 0.0;
    state.awaiting_conversion = false;
    ++state.plans;
}

std::optional<unsigned> list_number(std::string_view text) {
    text = platform::trim_space(text);
    unsigned value = 0;
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// "index|count|title" of a video that came from a list; yt-dlp prints "NA" for a number it does
// not know and null for a missing title.
ListPlace parse_list_place(std::string_view fields) {
    ListPlace place;
    const std::size_t bar = fields.find('|');
    if (bar == std::string_view::npos)
        return place;
    const std::size_t second = fields.find('|', bar + 1);
    place.index = list_number(fields.substr(0, bar));
    place.count = list_number(fields.substr(
        bar + 1, second == std::string_view::npos ? std::string_view::npos : second - bar - 1));
    if (second != std::string_view::npos) {
        if (std::optional<std::string> title = decode_json_string(fields.substr(second + 1))) {
            keep_for_display(*title, MAX_TITLE_CHARACTERS);
            place.title = std::move(*title);
        }
    }
    return place;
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
    const double duration = *bar.duration();
    const double left = std::max(duration - reading.out_seconds, 0.0);
    const double percent = std::clamp(std::floor(100.0 * reading.out_seconds / duration), 0.0,
                                      100.0);
    std::string detail = std::to_string(static_cast<int>(percent)) + " %";
    if (reading.speed) {
        detail += kDetailSeparator;
        detail += "RESTE ";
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

void handle_output_line(const OutputLine& line, OutputFormat format, LineState& state,
                        SharedJob& job) {
    const std::string_view text = line.text;
    // Titles and paths come as JSON string literals, so that none of their characters can end
    // the line; a marker line whose rest is no such literal was not printed by our templates.
    if (text.starts_with(kTitleMarker)) {
        std::optional<std::string> title = decode_json_string(text.substr(kTitleMarker.size()));
        if (!title)
            return;
        keep_for_display(*title, MAX_TITLE_CHARACTERS);
        state.title = *title;
        job.with_lock([&](JobState& s) { s.video_title.swap(*title); });
    } else if (text.starts_with(kFileMarker)) {
        if (std::optional<std::string> path = decode_json_string(text.substr(kFileMarker.size()))) {
            state.final_path = platform::path_from_text(*path);
            ++state.files_reported;
        }
    } else if (text.starts_with(COVER_MARKER)) {
        if (std::optional<std::string> url = decode_json_string(text.substr(COVER_MARKER.size())))
            state.cover_url = std::move(*url);
    } else if (text.starts_with(kListMarker)) {
        // A new video begins: its streams count from the first again, and it has no cover yet.
        state.place = parse_list_place(text.substr(kListMarker.size()));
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
    } else if (text.starts_with(kPlanMarker)) {
        handle_plan(text.substr(kPlanMarker.size()), format, state);
    } else if (text.starts_with(kProgressMarker)) {
        handle_progress(text.substr(kProgressMarker.size()), format, state, job);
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
