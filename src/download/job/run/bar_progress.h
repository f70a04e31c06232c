#pragma once
// How far the bar of one video has come, from its downloaded bytes and then from ffmpeg's
// conversion. Worker thread only; one per run of yt-dlp.
//
// The bar gives each part of the job its expected share of time: a stream's bytes at the speed
// they arrive, the conversion at the speed ffmpeg usually converts. Each step moves the bar by
// the share of the remaining bar that the step's work is of the remaining work, so that a total
// that turns out larger or smaller never moves the bar back or makes it jump: it only changes
// how fast the rest fills. With totals that stay as planned, the bar is the plain fraction.
#include <optional>

#include "download/job/run/media_plan.h"
#include "download/job/output_format.h"

namespace zv::job {

class BarProgress {
  public:
    explicit BarProgress(OutputFormat format);

    // A plan line: the video's streams and length. Until one arrives, an MP4 job expects a video
    // and an audio stream of unknown sizes, an audio job one stream.
    void plan(const MediaPlan& plan);

    // One progress line of stream `stream` (0 first): its bytes so far, its total (0 when
    // unknown) and the speed yt-dlp measured. A stream beyond the expected ones does not move
    // the bar; nor does a line whose numbers are not finite.
    void download(unsigned stream, double downloaded, double stream_total,
                  std::optional<double> speed);

    // ffmpeg's position in the media, in seconds, while it converts. Needs a known length.
    void convert(double out_seconds);

    // The video's length, found once its file is in when the plan gave none: the conversion
    // becomes measurable. Until then an audio conversion keeps a tenth of the bar (once a plan
    // line said the length is unknown), which it then fills. A length not above zero, or one the
    // plan gave already, changes nothing.
    void learn_duration(double seconds);

    // The bar, from 0 to 1.
    double fraction() const { return fraction_; }
    // Whether a conversion follows the download whose position can be shown against the length.
    bool conversion_measurable() const;
    // Whether ffmpeg converts or merges after the download, measurable or not.
    bool conversion_follows() const;
    std::optional<double> duration() const { return duration_; }
    bool is_last_stream(unsigned stream) const { return stream + 1 >= sizes_.size(); }
    // The whole job's bytes, when every stream's size is known from the plan: the bytes so far
    // and their sum. Absent otherwise.
    std::optional<double> planned_total() const;
    // The whole job's bytes once they are known: every stream's size from the plan, or, during
    // the last stream, the bytes of the streams before it and that stream's exact total
    // (`stream_exact_total`, 0 when yt-dlp gave only an estimate). Never below the bytes so far.
    // Absent until then: an estimate that moves with each fragment is no total to show.
    std::optional<double> known_total(double stream_exact_total) const;
    double downloaded_in_all() const { return completed_ + current_downloaded_; }

  private:
    double total_bytes() const;
    double conversion_seconds() const;
    double conversion_bytes() const;
    void advance(double done, double remaining);

    OutputFormat format_;
    std::vector<StreamSize> sizes_;
    std::optional<double> duration_;
    bool planned_ = false;
    unsigned current_ = 0;             // the stream of the last progress line
    double completed_ = 0.0;           // bytes of the streams before it
    double current_downloaded_ = 0.0;  // its bytes so far
    double current_total_ = 0.0;       // its total, 0 when unknown
    double speed_ = 0.0;               // the last speed yt-dlp measured
    double counted_ = 0.0;             // the bytes the bar has taken in
    double converted_ = 0.0;           // the seconds of media the bar has taken in
    double fraction_ = 0.0;
};

}  // namespace zv::job
