#pragma once
// yt-dlp's own ERROR and WARNING lines over one job, kept for the copy of its failure: a few from
// the start and the latest, each cut to a bounded length, so that a tool that warns without end
// costs little memory and the copy stays one a reader can paste.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zv::job {

class ToolMessages {
  public:
    static constexpr std::size_t FIRST_KEPT = 8;
    static constexpr std::size_t LAST_KEPT = 12;
    static constexpr std::size_t LINE_CHARACTERS = 400;

    // Notes `line` when it is one of yt-dlp's "ERROR:" or "WARNING:" lines; ignores any other.
    void note(std::string_view line);

    // The lines kept, in their order; "…" stands for those left out between the first and the
    // latest.
    std::vector<std::string> lines() const;

    bool empty() const { return first_.empty(); }

  private:
    std::vector<std::string> first_;
    std::vector<std::string> last_;  // a ring of LAST_KEPT, oldest at `next_` once full
    std::size_t next_ = 0;
    std::size_t left_out_ = 0;
};

}  // namespace zv::job
