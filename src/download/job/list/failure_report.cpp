/*
 * Builds the plain text of a failure from parts the caller has gathered, each item ended by a line
 * feed. A list's summary becomes lines, tally first, in the form the report takes for its French
 * part.
 */
#include "download/job/list/failure_report.h"

#include "download/job/list/list_tally.h"

namespace zv::job {
namespace {

constexpr std::string_view kSeparator = " \u00B7 ";

}  // namespace

std::string list_failure_text(const ListFailure& failure) {
    std::string text = std::to_string(failure.number);
    // Each part brings its own separator, so a missing title leaves no doubled one between number
    // and reason.
    if (!failure.title.empty())
        text += std::string(kSeparator) + failure.title;
    if (!failure.message.empty())
        text += std::string(kSeparator) + failure.message;
    return text;
}

std::string failure_report(std::span<const std::string> french,
                           std::span<const std::string> tool_lines,
                           std::span<const std::string> links, std::string_view versions) {
    std::string report;
    const auto line = [&report](std::string_view text) {
        report += text;
        report += '\n';
    };
    for (const std::string& text : french)
        line(text);
    for (const std::string& text : tool_lines)
        line(text);
    // Without links there is no heading either.
    if (links.size() == 1) {
        line("Lien : " + links.front());
    } else if (!links.empty()) {
        line("Liens :");
        for (std::size_t i = 0; i < links.size() && i < REPORT_LINKS; ++i)
            line(links[i]);
        // Twelve links give the first ten, then "+ 2 AUTRES".
        if (links.size() > REPORT_LINKS)
            line("+ " + std::to_string(links.size() - REPORT_LINKS) + " AUTRES");
    }
    // Written even when empty, which then ends the report with a blank line.
    line(versions);
    return report;
}

std::vector<std::string> list_report_lines(const ListSummary& summary) {
    std::vector<std::string> lines{list_tally_text(summary)};
    for (const ListFailure& failure : summary.failures)
        lines.push_back(list_failure_text(failure));
    return lines;
}

}  // namespace zv::job
