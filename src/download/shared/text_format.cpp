#include "download/shared/text_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace zv::job {
namespace {

// `value` with exactly `decimals` decimals and a decimal comma. std::to_chars rounds the exact
// binary value to nearest with ties to even (as printf does) and, unlike printf, ignores the
// locale the GUI toolkit may have set.
void append_fixed_with_comma(std::string& text, double value, int decimals) {
    if (std::isnan(value)) {
        text += "NAN";
        return;
    }
    if (std::isinf(value)) {
        text += value < 0 ? "-INF" : "INF";
        return;
    }
    // The largest double has 309 integer digits.
    char buffer[330];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return;
    for (char* c = buffer; c != end; ++c) {
        if (*c == '.')
            *c = ',';
    }
    text.append(buffer, end);
}

void append_number(std::string& text, std::uint64_t value, int min_digits) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // 20 digits always fit
    for (auto digits = end - buffer; digits < min_digits; ++digits)
        text += '0';
    text.append(buffer, end);
}

}  // namespace

void append_size(std::string& text, double bytes) {
    const double mebibytes = bytes / 1048576.0;
    if (std::abs(mebibytes) < 1.0) {
        // Under a mebibyte, whole kibibytes: "0,0 MO/S" would say a slow download is stopped.
        append_fixed_with_comma(text, bytes / 1024.0, 0);
        text += " KO";
    } else if (mebibytes >= 1024.0) {
        append_fixed_with_comma(text, mebibytes / 1024.0, 2);
        text += " GO";
    } else {
        append_fixed_with_comma(text, mebibytes, 1);
        text += " MO";
    }
}

void append_speed(std::string& text, double bytes_per_second) {
    append_size(text, bytes_per_second);
    text += "/S";
}

void append_eta(std::string& text, double seconds) {
    // 2^64 is exact as a double; anything at or above it saturates.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    std::uint64_t s = 0;
    if (seconds >= kTwoTo64) {
        s = std::numeric_limits<std::uint64_t>::max();
    } else if (seconds > 0) {
        s = static_cast<std::uint64_t>(seconds);
    }
    if (s <= 3599) {
        append_number(text, s / 60, 1);
    } else {
        append_number(text, s / 3600, 1);
        text += ':';
        append_number(text, s / 60 % 60, 2);
    }
    text += ':';
    append_number(text, s % 60, 2);
}

std::string format_size(double bytes) {
    std::string text;
    append_size(text, bytes);
    return text;
}

std::string format_speed(double bytes_per_second) {
    std::string text;
    append_speed(text, bytes_per_second);
    return text;
}

std::string format_eta(double seconds) {
    std::string text;
    append_eta(text, seconds);
    return text;
}

}  // namespace zv::job
