/*
 * Turns the counts of a summary into one line of text, adding the failures only when there are
 * some.
 */
#include "download/job/list/list_tally.h"

namespace zv::job {

std::string list_tally_text(const ListSummary& summary) {
    std::string text = std::to_string(summary.finished) + " / " + std::to_string(summary.count) +
                       " T\u00C9L\u00C9CHARG\u00C9S";
    if (summary.failed > 0) {
        text += " \u00B7 " + std::to_string(summary.failed) +
                (summary.failed == 1 ? " \u00C9CHEC" : " \u00C9CHECS");
    }
    return text;
}

}  // namespace zv::job
