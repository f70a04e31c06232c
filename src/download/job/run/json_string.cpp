#include "download/job/run/json_string.h"

#include "platform/utf8_text.h"

namespace zv::job {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The four hexadecimal digits of a \u escape at the start of `digits`.
std::optional<char32_t> hex4(std::string_view digits) {
    if (digits.size() < 4)
        return std::nullopt;
    char32_t value = 0;
    for (char d : digits.substr(0, 4)) {
        // Each digit moves the earlier ones up four bits: "00e9" gives 0, 0, 0xE, then 0xE9.
        value <<= 4;
        if (d >= '0' && d <= '9')
            value |= static_cast<char32_t>(d - '0');
        else if (d >= 'a' && d <= 'f')
            value |= static_cast<char32_t>(d - 'a' + 10);
        else if (d >= 'A' && d <= 'F')
            value |= static_cast<char32_t>(d - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

bool is_high_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::optional<std::string> decode_json_string(std::string_view literal) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return std::nullopt;
    const std::string_view body = literal.substr(1, literal.size() - 2);
    std::string text;
    text.reserve(body.size());
    for (std::size_t i = 0; i < body.size();) {
        const char c = body[i];
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == '"')
            return std::nullopt;
        if (c != '\\') {
            text += c;
            ++i;
            continue;
        }
        if (i + 1 >= body.size())
            return std::nullopt;  // the escape would take the closing quote
        const char kind = body[i + 1];
        i += 2;
        switch (kind) {
            case '"':
                text += '"';
                break;
            case '\\':
                text += '\\';
                break;
            case '/':
                text += '/';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u': {
                std::optional<char32_t> unit = hex4(body.substr(i));
                if (!unit)
                    return std::nullopt;
                i += 4;
                char32_t c32 = *unit;
                if (is_high_surrogate(c32)) {
                    // Characters past U+FFFF come as two escapes; Python writes them so.
                    std::optional<char32_t> low;
                    if (body.substr(i).starts_with("\\u"))
                        low = hex4(body.substr(i + 2));
                    if (low && is_low_surrogate(*low)) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600. The index then skips the second escape, its backslash and u
                        // included.
                        c32 = 0x10000 + ((c32 - 0xD800) << 10) + (*low - 0xDC00);
                        i += 6;
                    } else {
                        c32 = kReplacement;
                    }
                } else if (is_low_surrogate(c32)) {
                    c32 = kReplacement;
                }
                platform::append_utf8(text, c32);
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return text;
}

}  // namespace zv::job
