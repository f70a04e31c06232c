/*
 * Checks the text a failed job hands to the user, from three separate pieces. ToolMessages filters
 * and bounds what yt-dlp printed, list_report_lines turns a list's summary into French lines, and
 * failure_report joins such lines with the links and versions. Each piece is tested with literal
 * values, so no job runs here.
 */
#include "download/job/list/failure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/job/run/tool_messages.h"

namespace zv::job {
namespace {

// The report names, one a line: the French lines, yt-dlp's own, the link and the versions.
TEST(FailureReport, HoldsTheFrenchLinesToolLinesLinkAndVersions) {
    const std::vector<std::string> french{"VID\u00C9O OU PAGE INTROUVABLE"};
    const std::vector<std::string> tool{"WARNING: [generic] Falling back", "ERROR: 404"};
    const std::vector<std::string> one{"http://127.0.0.1/a"};
    EXPECT_EQ(failure_report(french, tool, one, "ZovezaVorarovero 1 \u00B7 yt-dlp 2"),
              "VID\u00C9O OU PAGE INTROUVABLE\nWARNING: [generic] Falling back\nERROR: 404\n"
              "Lien : http://127.0.0.1/a\nZovezaVorarovero 1 \u00B7 yt-dlp 2\n");
    std::vector<std::string> many;
    // Twelve links are two more than the report names: l1 to l10 are listed, then "+ 2 AUTRES"
    // stands for l11 and l12.
    for (int i = 1; i <= 12; ++i)
        many.push_back("l" + std::to_string(i));
    const std::string report = failure_report(french, {}, many, "v");
    EXPECT_NE(report.find("Liens :\nl1\nl2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("l10\n+ 2 AUTRES\nv\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("l11"), std::string::npos) << report;
}

// Only yt-dlp's ERROR and WARNING lines are kept: the first ones and the latest, each cut, with
// "…" where lines were left out.
TEST(FailureReport, ToolMessagesKeepTheFirstAndLatestLinesBounded) {
    ToolMessages messages;
    messages.note("[download] 10%");
    messages.note("Traceback (most recent call last):");
    // Five more than the bounds hold together, so that lines from the middle have to be dropped.
    const std::size_t total = ToolMessages::FIRST_KEPT + ToolMessages::LAST_KEPT + 5;
    const auto nth = [](std::size_t i) {
        // Even numbers give errors and odd ones warnings, so both kinds pass the filter and each
        // line can be told by its number.
        return (i % 2 ? "WARNING: w" : "ERROR: e") + std::to_string(i);
    };
    for (std::size_t i = 0; i < total; ++i)
        messages.note(nth(i));
    messages.note("ERROR: " + std::string(1000, 'x'));
    const std::vector<std::string> lines = messages.lines();
    ASSERT_EQ(lines.size(), ToolMessages::FIRST_KEPT + 1 + ToolMessages::LAST_KEPT);
    EXPECT_EQ(lines.front(), "ERROR: e0");
    EXPECT_EQ(lines[ToolMessages::FIRST_KEPT - 1], nth(ToolMessages::FIRST_KEPT - 1));
    EXPECT_EQ(lines[ToolMessages::FIRST_KEPT], "\u2026");
    // The long error noted last takes one of the LAST_KEPT places, so the numbered lines after the
    // mark start at total - LAST_KEPT + 1, not total - LAST_KEPT.
    EXPECT_EQ(lines[ToolMessages::FIRST_KEPT + 1], nth(total - ToolMessages::LAST_KEPT + 1));
    EXPECT_EQ(lines[lines.size() - 2], nth(total - 1));
    EXPECT_EQ(lines.back().size(), ToolMessages::LINE_CHARACTERS);
    EXPECT_TRUE(ToolMessages().lines().empty());
}

// A list's French lines: its tally, then each failure by number, title and reason.
TEST(FailureReport, AListNamesEachFailure) {
    ListSummary summary{5, 3, 2, "VID\u00C9O OU PAGE INTROUVABLE", "/out"};
    // The second failure has neither title nor reason: its line is the bare number, with no
    // separator left hanging.
    summary.failures = {{2, "Ma Playlist (2)", "VID\u00C9O OU PAGE INTROUVABLE", ""},
                        {4, "", "", ""}};
    EXPECT_EQ(list_report_lines(summary),
              (std::vector<std::string>{
                  "3 / 5 T\u00C9L\u00C9CHARG\u00C9S \u00B7 2 \u00C9CHECS",
                  "2 \u00B7 Ma Playlist (2) \u00B7 VID\u00C9O OU PAGE INTROUVABLE", "4"}));
}

}  // namespace
}  // namespace zv::job
