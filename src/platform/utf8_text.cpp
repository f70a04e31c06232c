/*
 * Reads and cuts text that may hold broken UTF-8, without throwing on it. next_sequence is the
 * single decoder: the other functions advance by the length it returns, which is at least 1, so
 * their loops end and a cut never falls inside a well-formed character. The trimming and cutting
 * functions return views into the caller's bytes, valid only as long as those are.
 */
#include "platform/utf8_text.h"

namespace zv::platform {
namespace {

// One character or one maximal ill-formed subpart at the start of `bytes` (never empty).
struct Sequence {
    std::size_t length = 1;
    bool valid = false;
    char32_t value = 0;
};

// On failure, `length` covers the bytes accepted so far and leaves out the offending one, which is
// then read as a new start: C3 41 gives an invalid sequence of length 1, then "A".
Sequence next_sequence(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {1, true, lead};
    // The allowed range of the first continuation byte excludes overlong forms, surrogates and
    // values past U+10FFFF; the later ones are always 0x80 to 0xBF.
    std::size_t continuations = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = 0;
    // C0 and C1 are left out because they could only encode values below 0x80, which take one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A stray continuation byte, or a lead that starts no valid character (C0, C1, F5 to FF),
        // is consumed alone.
        return {1, false, 0};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < continuations; ++k) {
        // The text ends inside a character: E2 82 at the end is one invalid sequence of length 2.
        if (length >= bytes.size())
            return {length, false, 0};
        const auto next = static_cast<unsigned char>(bytes[length]);
        if (next < low || next > high)
            return {length, false, 0};
        // Each continuation byte adds six bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {length, true, value};
}

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// The lead byte's high bits tell the length and the following bytes carry six bits each, highest
// first: U+00E9 becomes C3 A9. `c` is not checked here, so a surrogate would be written as
// ill-formed bytes.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Sequence sequence = next_sequence(bytes);
        if (!sequence.valid)
            return false;
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string text;
    // Only a first guess: one broken byte becomes three, so the result can outgrow it.
    text.reserve(bytes.size());
    std::size_t run_start = 0;  // well-formed bytes not yet copied
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Sequence sequence = next_sequence(bytes.substr(i));
        if (!sequence.valid) {
            // Flushes the good run before the broken bytes, then restarts it after them. For "a",
            // E2, 82, "b" this appends "a" and one U+FFFD, and the new run starts at "b".
            text.append(bytes.substr(run_start, i - run_start));
            text.append(kReplacement);
            run_start = i + sequence.length;
        }
        i += sequence.length;
    }
    text.append(bytes.substr(run_start));
    return text;
}

// U+200B, the zero-width space, lies just past the 0x2000 to 0x200A range and does not count as
// white space.
bool is_white_space(char32_t c) {
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85)
        return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_trailing_space(std::string_view text) {
    while (!text.empty()) {
        // Step back to the lead byte of the last character; at most three continuation bytes.
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 && is_continuation(text[start]))
            --start;
        const Sequence last = next_sequence(text.substr(start));
        // The length test catches stray continuation bytes after a complete character. In 20 80
        // the step back lands on the space, which is valid but ends one byte early; removing its
        // length would cut off the 80 instead.
        if (!last.valid || start + last.length != text.size() || !is_white_space(last.value)) {
            break;
        }
        text.remove_suffix(last.length);
    }
    return text;
}

std::string_view trim_leading_space(std::string_view text) {
    while (!text.empty()) {
        const Sequence first = next_sequence(text);
        // Ill-formed bytes stop the trimming, so is_blank is false for text that holds any.
        if (!first.valid || !is_white_space(first.value))
            break;
        text.remove_prefix(first.length);
    }
    return text;
}

std::string_view trim_space(std::string_view text) {
    return trim_trailing_space(trim_leading_space(text));
}

bool is_blank(std::string_view text) {
    return trim_leading_space(text).empty();
}

// An ill-formed sequence counts as one character, as it would once replaced by U+FFFD. A text
// shorter than `count` comes back whole.
std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n) {
        end += next_sequence(text.substr(end)).length;
    }
    return text.substr(0, end);
}

std::string_view first_bytes(std::string_view text, std::size_t bytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = next_sequence(text.substr(end)).length;
        // Stops before the first character that would not fit whole: "é" with a limit of 1 gives
        // an empty view.
        if (end + length > bytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}

std::string without_characters(std::string_view text, bool (*drop)(char32_t)) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = next_sequence(text.substr(at));
        // `drop` is asked only about decoded characters; ill-formed bytes are kept unchanged,
        // since their `value` of 0 stands for nothing.
        if (!sequence.valid || !drop(sequence.value))
            kept.append(text.substr(at, sequence.length));
        at += sequence.length;
    }
    return kept;
}

}  // namespace zv::platform
