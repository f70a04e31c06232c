#include "download/job/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zv::job {
namespace {

// `value` with exactly `decimals` decimals and a decimal comma. std::to_chars rounds the exact
// binary value to nearest with ties to even (as printf does) and, unlike printf, ignores the
// locale the GUI toolkit may have set.
std::string fixed_with_comma(double value, int decimals) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // The largest double has 309 integer digits.
    char buffer[330];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "?";
    std::string text(buffer, end);
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

}  // namespace

std::string format_size(double bytes) {
    const double mebibytes = bytes / 1048576.0;
    if (mebibytes >= 1024.0)
        return fixed_with_comma(mebibytes / 1024.0, 2) + " GO";
    return fixed_with_comma(mebibytes, 1) + " MO";
}

std::string format_speed(double bytes_per_second) {
    return format_size(bytes_per_second) + "/S";
}

std::string format_eta(double seconds) {
    // 2^64 is exact as a double; anything at or above it saturates.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    std::uint64_t s = 0;
    if (seconds >= kTwoTo64) {
        s = std::numeric_limits<std::uint64_t>::max();
    } else if (seconds > 0) {
        s = static_cast<std::uint64_t>(seconds);
    }
    char buffer[48];
    const auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    if (s <= 3599) {
        std::snprintf(buffer, sizeof buffer, "%llu:%02llu", u(s / 60), u(s % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%llu:%02llu:%02llu", u(s / 3600), u(s / 60 % 60),
                      u(s % 60));
    }
    return buffer;
}

}  // namespace zv::job
