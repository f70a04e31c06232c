/*
 * Cuts the plan's text at its bars into eight pieces, then builds from them a duration and one or
 * two stream sizes. Each number passes through one filter, so text that is no number, not finite
 * or not above zero counts as unknown and does not fail the plan.
 */
#include "download/job/run/media_plan.h"

#include <array>
#include <cmath>

#include "download/job/run/progress_parser.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

constexpr std::size_t kPieces = 8;

std::optional<double> positive(std::string_view text) {
    const std::optional<double> value = parse_progress_number(text);
    if (!value || !std::isfinite(*value) || *value <= 0.0)
        return std::nullopt;
    return value;
}

// An exact size wins over an estimate: "NA" and "1200.5" give 1200.5 bytes, not exact; with
// neither, bytes stay 0.
StreamSize stream_size(std::string_view exact, std::string_view estimate) {
    if (const auto bytes = positive(exact))
        return {*bytes, true};
    if (const auto bytes = positive(estimate))
        return {*bytes, false};
    return {};
}

}  // namespace

std::optional<MediaPlan> parse_media_plan(std::string_view fields) {
    std::array<std::string_view, kPieces> pieces;
    for (std::size_t i = 0; i < kPieces; ++i) {
        const std::size_t bar = fields.find('|');
        // The last piece is a format's name, taken whole whatever it holds.
        if (bar == std::string_view::npos || i + 1 == kPieces) {
            if (i + 1 < kPieces)
                return std::nullopt;
            pieces[i] = fields;
        } else {
            pieces[i] = fields.substr(0, bar);
            fields.remove_prefix(bar + 1);
        }
    }
    MediaPlan plan;
    plan.duration = positive(pieces[0]);
    // A second format's name means two streams, sized by pieces 3 to 6; blank or "NA" means one,
    // sized by pieces 1 and 2.
    const std::string_view second_format = platform::trim_space(pieces[7]);
    if (!second_format.empty() && second_format != "NA") {
        plan.streams = {stream_size(pieces[3], pieces[4]), stream_size(pieces[5], pieces[6])};
    } else {
        plan.streams = {stream_size(pieces[1], pieces[2])};
    }
    return plan;
}

}  // namespace zv::job
