/*
 * Filters a tool's output by prefix: note fills a fixed head, then a ring, and lines joins the two
 * in arrival order.
 */
#include "download/job/run/tool_messages.h"

#include "download/job/shown_text.h"

namespace zv::job {

void ToolMessages::note(std::string_view line) {
    if (!line.starts_with("ERROR:") && !line.starts_with("WARNING:"))
        return;
    std::string kept(line);
    keep_for_display(kept, LINE_CHARACTERS);
    if (first_.size() < FIRST_KEPT) {
        first_.push_back(std::move(kept));
        return;
    }
    if (last_.size() < LAST_KEPT) {
        last_.push_back(std::move(kept));
        return;
    }
    // The 21st line kept overwrites slot 0 and moves next_ to 1, now the oldest.
    last_[next_] = std::move(kept);
    next_ = (next_ + 1) % LAST_KEPT;
    ++left_out_;
}

std::vector<std::string> ToolMessages::lines() const {
    std::vector<std::string> lines = first_;
    if (left_out_ > 0)
        lines.emplace_back("\u2026");
    // Until the ring is full next_ stays 0, which gives plain insertion order.
    for (std::size_t i = 0; i < last_.size(); ++i)
        lines.push_back(last_[(next_ + i) % last_.size()]);
    return lines;
}

}  // namespace zv::job
