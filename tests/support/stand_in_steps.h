#pragma once
// How the stand-in's steps ride at the end of its copy: one step a line, its fields split by
// tabs, then the length of that text in ten digits and a marker. Shared by the tests that write
// the steps and the stand-in that reads them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::test {

inline constexpr std::string_view kStepsMarker = "<zv-steps>";
inline constexpr std::size_t kStepsLengthDigits = 10;

// A step as its fields: the guard ("a" always, "v" when asked --version, "r" when run
// otherwise), the command, its arguments.
using Step = std::vector<std::string>;

std::string encode_step(const Step& step);

// The steps of the text `encoded` (without its length and marker).
std::vector<Step> decode_steps(std::string_view encoded);

// The text that follows the steps at the end of a copy.
std::string steps_trailer(std::size_t encoded_length);

// The length of the steps' text from the last kStepsLengthDigits + kStepsMarker.size() bytes
// of a file; nothing when the file carries no steps.
std::optional<std::size_t> steps_length(std::string_view trailer);

}  // namespace zv::test
