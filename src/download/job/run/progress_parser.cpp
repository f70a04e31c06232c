/*
 * Turns the text of a progress line into numbers. The sample parser cuts the line at its bars and
 * hands each piece to the number parser, which media_plan.cpp and media_length.cpp use too.
 * Infinity and not-a-number are valid results here, so a caller that needs a finite value must
 * check for it.
 */
#include "download/job/run/progress_parser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/utf8_text.h"

namespace zv::job {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Folds only `text`, so `lower_word` must be given in lower case.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_word[i])
            return false;
    }
    return true;
}

// For a number std::from_chars found out of range: whether its magnitude is at least one, which
// makes it an overflow rather than an underflow. `digits` is unsigned and well-formed.
bool is_overflow(std::string_view digits) {
    long long position = 0;  // decimal position of the first significant digit, roughly
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == '0')
        ++i;
    while (i < digits.size() && is_digit(digits[i])) {
        ++position;
        ++i;
    }
    if (i < digits.size() && digits[i] == '.') {
        ++i;
        // With no digit before the point, each zero after it moves the first significant digit one
        // place down: "0.001" gives -2.
        if (position == 0) {
            while (i < digits.size() && digits[i] == '0') {
                --position;
                ++i;
            }
        }
        while (i < digits.size() && is_digit(digits[i]))
            ++i;
    }
    long long exponent = 0;
    if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E')) {
        ++i;
        const bool negative = i < digits.size() && digits[i] == '-';
        if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
            ++i;
        for (; i < digits.size(); ++i) {
            // The cap keeps a very long exponent from overflowing; beyond it the size no longer
            // matters, only the sign.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (digits[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    // "1e400" gives 1 + 400, an overflow; "1e-400" gives 1 - 400, an underflow.
    return position + exponent > 0;
}

}  // namespace

std::optional<double> parse_progress_number(std::string_view text) {
    text = platform::trim_space(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;

    double value = 0.0;
    if (is_digit(text.front()) || text.front() == '.') {
        // from_chars knows no sign of '+' and no white space; in its general format it takes no
        // hexadecimal either, which is what the grammar wants.
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
        // The whole text must be the number, so "12abc" is refused. This holds for out-of-range
        // numbers too, since from_chars still reports where their text ends, and it ensures that
        // is_overflow sees only well-formed digits.
        if (stop != end)
            return std::nullopt;
        // from_chars leaves `value` unchanged when the number is out of range, so the result is
        // chosen here: infinity for "1e400", zero for "1e-400".
        if (error == std::errc::result_out_of_range) {
            value = is_overflow(text) ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (error != std::errc()) {
            return std::nullopt;
        }
    } else if (equals_ignoring_ascii_case(text, "inf") ||
               equals_ignoring_ascii_case(text, "infinity")) {
        value = std::numeric_limits<double>::infinity();
    } else if (equals_ignoring_ascii_case(text, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Fewer than four bars refuse the whole line, but a piece that is no number only leaves its own
// field absent: "512|1024|NA|NA|3" gives 512, 1024, two absent fields and 3. Text after a fifth
// bar is ignored.
std::optional<ProgressSample> parse_progress_sample(std::string_view fields) {
    std::array<std::string_view, 5> pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t bar = fields.find('|');
        if (bar == std::string_view::npos) {
            if (i + 1 < pieces.size())
                return std::nullopt;
            pieces[i] = fields;
        } else {
            pieces[i] = fields.substr(0, bar);
            fields.remove_prefix(bar + 1);
        }
    }
    return ProgressSample{
        parse_progress_number(pieces[0]), parse_progress_number(pieces[1]),
        parse_progress_number(pieces[2]), parse_progress_number(pieces[3]),
        parse_progress_number(pieces[4]),
    };
}

}  // namespace zv::job
