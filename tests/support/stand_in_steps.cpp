/*
 * Writes steps as lines of tab-separated fields and reads them back. Tabs, line feeds and
 * backslashes inside a field are escaped, so a bare tab or line feed is always a separator. The
 * trailer gives the length of that text, which lets a reader find where it starts from the end of
 * a file.
 */
#include "support/stand_in_steps.h"

#include <cstdio>

namespace zv::test {

std::string encode_step(const Step& step) {
    std::string line;
    for (const std::string& field : step) {
        // The first field must not be empty, as the tab is written only once the line holds
        // something; StandIn puts its guard there.
        if (!line.empty())
            line += '\t';
        for (const char c : field) {
            if (c == '\\')
                line += "\\\\";
            else if (c == '\t')
                line += "\\t";
            else if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
    }
    return line + '\n';
}

std::vector<Step> decode_steps(std::string_view encoded) {
    std::vector<Step> steps;
    Step step{""};
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // Only a line feed completes a step.
        if (c == '\n') {
            steps.push_back(std::move(step));
            step = Step{""};
        } else if (c == '\t') {
            step.emplace_back();
        } else if (c == '\\' && i + 1 < encoded.size()) {
            const char next = encoded[++i];
            step.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            step.back() += c;
        }
    }
    return steps;
}

std::string steps_trailer(std::size_t encoded_length) {
    char digits[kStepsLengthDigits + 1];
    // Padded to a fixed width, 42 becoming 0000000042, so that the trailer's size is known before
    // it is read.
    std::snprintf(digits, sizeof digits, "%010zu", encoded_length);
    return std::string(digits) + std::string(kStepsMarker);
}

std::optional<std::size_t> steps_length(std::string_view trailer) {
    if (trailer.size() != kStepsLengthDigits + kStepsMarker.size() ||
        !trailer.ends_with(kStepsMarker)) {
        return std::nullopt;
    }
    std::size_t length = 0;
    for (const char c : trailer.substr(0, kStepsLengthDigits)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    return length;
}

}  // namespace zv::test
