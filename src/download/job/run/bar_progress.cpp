#include "download/job/run/bar_progress.h"

#include <algorithm>
#include <cmath>

namespace zv::job {
namespace {

// An audio stream after a video stream of a size unknown beforehand is taken to be this part
// of the video's size, as with most sites' usual bitrates.
constexpr double kAudioPerVideo = 0.15 / 0.85;

// How many seconds of media ffmpeg usually converts in one second: an MP3 at 320 kb/s is
// encoded at some 45 times real time on a desktop processor, a WAV only decoded. A merge into
// MP4 copies the streams and goes at the disk's pace, in bytes per second.
constexpr double kMp3RealTimes = 45.0;
constexpr double kWavRealTimes = 300.0;
constexpr double kMergeBytesPerSecond = 150e6;
// An audio conversion whose length the plan did not give keeps this part of the bar, whatever
// the speed: a time guessed from the bytes would rest on the download's speed as much as on the
// media. The length read from the file once it is in lets the conversion fill it.
constexpr double kUnmeasuredConversionShare = 0.1;

bool finite(double value) {
    return std::isfinite(value);
}

}  // namespace

BarProgress::BarProgress(OutputFormat format) : format_(format) {
    sizes_.resize(is_audio(format) ? 1 : 2);
}

void BarProgress::plan(const MediaPlan& plan) {
    *this = BarProgress(format_);
    sizes_ = plan.streams;
    if (sizes_.empty())
        sizes_.resize(1);
    duration_ = plan.duration;
    planned_ = true;
}

std::optional<double> BarProgress::planned_total() const {
    if (!planned_)
        return std::nullopt;
    double sum = 0.0;
    for (const StreamSize& size : sizes_) {
        if (size.bytes <= 0.0)
            return std::nullopt;
        sum += size.bytes;
    }
    return sum;
}

std::optional<double> BarProgress::known_total(double stream_exact_total) const {
    std::optional<double> total = planned_total();
    if (!total && finite(stream_exact_total) && stream_exact_total > 0.0 &&
        is_last_stream(current_))
        total = completed_ + stream_exact_total;
    if (total)
        total = std::max(*total, downloaded_in_all());
    return total;
}

double BarProgress::total_bytes() const {
    double total = completed_ + std::max(current_total_, current_downloaded_);
    for (std::size_t i = current_ + 1; i < sizes_.size(); ++i) {
        if (sizes_[i].bytes > 0.0)
            total += sizes_[i].bytes;
        else if (i == 1 && !is_audio(format_))
            total += (sizes_[0].bytes > 0.0 ? sizes_[0].bytes : current_total_) * kAudioPerVideo;
    }
    return total;
}

double BarProgress::conversion_seconds() const {
    if (!duration_)
        return 0.0;
    switch (format_) {
        case OutputFormat::Mp3:
            return *duration_ / kMp3RealTimes;
        case OutputFormat::Wav:
            return *duration_ / kWavRealTimes;
        // The audio kept as served is copied into its own container, as a merge copies.
        case OutputFormat::OriginalAudio:
            return total_bytes() / kMergeBytesPerSecond;
        default:
            return sizes_.size() > 1 ? total_bytes() / kMergeBytesPerSecond : 0.0;
    }
    return 0.0;
}

double BarProgress::conversion_bytes() const {
    if (!duration_ && planned_ && is_audio(format_))
        return total_bytes() * kUnmeasuredConversionShare / (1.0 - kUnmeasuredConversionShare);
    // The conversion's time counted in the bytes that would arrive meanwhile.
    return conversion_seconds() * speed_;
}

bool BarProgress::conversion_follows() const {
    return is_audio(format_) || sizes_.size() > 1;
}

bool BarProgress::conversion_measurable() const {
    return duration_.has_value() && conversion_follows();
}

void BarProgress::learn_duration(double seconds) {
    if (!duration_ && finite(seconds) && seconds > 0.0)
        duration_ = seconds;
}

void BarProgress::advance(double done, double remaining) {
    if (done <= 0.0 || remaining <= 0.0)
        return;
    fraction_ += (1.0 - fraction_) * std::min(1.0, done / remaining);
    fraction_ = std::clamp(fraction_, 0.0, 1.0);
}

void BarProgress::download(unsigned stream, double downloaded, double stream_total,
                           std::optional<double> speed) {
    if (!finite(downloaded) || !finite(stream_total) || stream >= sizes_.size())
        return;
    if (speed && finite(*speed) && *speed > 0.0)
        speed_ = *speed;
    if (stream > current_) {
        // The streams in between finished at the size they last had.
        completed_ += current_downloaded_;
        for (unsigned skipped = current_ + 1; skipped < stream; ++skipped)
            completed_ += sizes_[skipped].bytes;
        current_ = stream;
    }
    current_downloaded_ = std::max(downloaded, 0.0);
    current_total_ = std::max(stream_total, 0.0);
    const double done = completed_ + current_downloaded_;
    if (current_total_ <= 0.0) {
        counted_ = done;  // no total: the bytes pass without a share to give them
        return;
    }
    advance(done - counted_, total_bytes() - counted_ + conversion_bytes());
    counted_ = std::max(counted_, done);
}

void BarProgress::convert(double out_seconds) {
    if (!duration_ || !finite(out_seconds))
        return;
    advance(out_seconds - converted_, *duration_ - converted_);
    converted_ = std::max(converted_, out_seconds);
}

}  // namespace zv::job
