/*
 * Checks that parse_content_length reads a text made up entirely of decimal digits, with at most
 * one plus before them, and that signs, letters and blanks elsewhere give nullopt.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "download/tools/https_client.h"

namespace zv::tools {
namespace {

TEST(ParseContentLength, AcceptsDigitsWithAnOptionalPlusOnly) {
    // 18446744073709551615 is the largest 64-bit value; the row one above it shows that an
    // overflow gives nullopt instead of wrapping to 0.
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"123", 123},
        {"+123", 123},
        {"0", 0},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"-5", std::nullopt},
        {"12x", std::nullopt},
        {"abc", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parse_content_length(text), expected) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace zv::tools
