/*
 * Checks the reading of progress numbers and of the line of five pieces, separated by bars, that
 * carries them. The number tests settle which texts give a value and which give none; the sample
 * test then relies on that difference, since a piece without a number leaves its field empty while
 * the sample itself is still accepted.
 */
#include "download/job/run/progress_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zv::job {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ProgressNumber, FollowsTheDecimalGrammar) {
    struct Case {
        std::string text;
        // No value means the text was refused, which is distinct from a value of 0.
        std::optional<double> expected;
    };
    // Range is judged on the whole number: a 1 with 400 zeros and e-5 is 1e395, above what a
    // double holds, and 0.000001e-320 is 1e-326, below its smallest step.
    const Case cases[] = {
        {"1048576", 1048576},
        {"524288.75", 524288.75},
        {" 12.5 ", 12.5},
        {"\xC2\xA0"
         "12\xE2\x80\x83",
         12},  // Unicode white space around it
        {"+3", 3},
        {"-2.5e3", -2500},
        {"1.", 1},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1E2", 100},
        {"1e+2", 100},
        {"25e-1", 2.5},
        {"007", 7},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"+INF", kInf},
        // Out of range: infinity above, zero below, whatever the digits before the exponent.
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e99999999999999999999", kInf},
        {"1" + std::string(400, '0') + "e-5", kInf},
        {"1e-400", 0},
        {"0.000001e-320", 0},
        {"NA", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {".", std::nullopt},
        {".e5", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1 2", std::nullopt},
        {"1,5", std::nullopt},
        {"1_000", std::nullopt},
        {"nan(1)", std::nullopt},
        {"infinit", std::nullopt},
        {"none", std::nullopt},
        {"\xD9\xA1", std::nullopt},  // an Arabic-Indic digit one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_progress_number(c.text), c.expected) << testing::PrintToString(c.text);
    }
    // NaN is unequal even to itself, so these texts can't sit in the table above and are checked
    // with isnan.
    for (const char* text : {"nan", "NaN", "-nan", " NAN "}) {
        const std::optional<double> value = parse_progress_number(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(std::isnan(*value)) << text;
    }
}

TEST(ProgressSample, NeedsFivePieces) {
    // Three bars make four pieces, one short, whether the pieces hold digits or nothing.
    EXPECT_FALSE(parse_progress_sample("1|2|3|4").has_value());
    EXPECT_FALSE(parse_progress_sample("|||").has_value());
    EXPECT_FALSE(parse_progress_sample("").has_value());

    const std::optional<ProgressSample> empty = parse_progress_sample("||||");
    ASSERT_TRUE(empty.has_value());
    // This tests whether the fields hold a value, so a 0 in place of an empty piece would fail
    // here.
    EXPECT_FALSE(empty->downloaded || empty->total || empty->total_estimate || empty->speed ||
                 empty->eta);

    // NA empties its own field only: the 3 after it stays in third place, and the spaces around 4
    // are dropped.
    const std::optional<ProgressSample> extra = parse_progress_sample("1|NA|3| 4 |5|6|x");
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(extra->downloaded, 1);
    EXPECT_EQ(extra->total, std::nullopt);
    EXPECT_EQ(extra->total_estimate, 3);
    EXPECT_EQ(extra->speed, 4);
    EXPECT_EQ(extra->eta, 5) << "pieces after the fifth are ignored";
}

}  // namespace
}  // namespace zv::job
