#pragma once
// Cutting a child's output into lines without ever holding more than a bounded part of one: a
// child may print a line of any length, so what is kept of a line has a ceiling and the rest of
// it is dropped as it is read.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zv::job {

// What is kept of one line: its first 64 KiB, cut back to the start of a character that the
// bound would split. Every line yt-dlp prints for the program is far shorter.
inline constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;

// One per pipe, used by the one thread that reads it. Bytes go in as they are read; each line
// comes out once its line feed has come, as raw bytes without that line feed.
class LineSplitter {
  public:
    explicit LineSplitter(std::size_t max_bytes = MAX_LINE_BYTES);

    // Calls `line` with each line that `chunk` completes, in order, stopping as soon as `line`
    // returns false; false then, true otherwise. The text passed is valid only during the call.
    bool feed(std::string_view chunk, const std::function<bool(std::string_view)>& line);

    // At the end of the stream: what is kept of a last line without a line feed; nothing when
    // the stream ended on a line feed.
    std::optional<std::string> finish();

  private:
    void keep(std::string_view bytes);

    std::size_t max_bytes_;
    std::string kept_;
    bool started_ = false;  // bytes of the current line came, kept or not
    bool cut_ = false;      // the current line reached the bound: its further bytes are dropped
};

}  // namespace zv::job
