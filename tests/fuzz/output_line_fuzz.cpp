// yt-dlp's output as a job reads it: the bytes of one pipe go through the reader thread's body
// (split into lines, repaired as UTF-8, trimmed) and every line through the worker's handler.
// The first byte picks the job's format and whether the pipe is standard error.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "download/job/error_classifier.h"
#include "download/job/line_queue.h"
#include "download/job/output_line.h"
#include "download/job/output_reader.h"
#include "download/job/progress_parser.h"
#include "download/job/utf8_text.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"

namespace {

using namespace zv::job;
using zv::fuzz::check;

// The repair on its own: its result is always well-formed, leaves well-formed text as it is, and
// a cut by characters is a well-formed prefix.
void check_utf8(std::string_view bytes) {
    const std::string repaired = decode_utf8_lossy(bytes);
    check(is_valid_utf8(repaired), "the repaired text is UTF-8");
    check(is_valid_utf8(bytes) == (repaired == bytes), "only ill-formed text is changed");
    const std::string_view cut = first_characters(repaired, bytes.size() % 97);
    check(repaired.starts_with(cut) && is_valid_utf8(cut), "a cut is a UTF-8 prefix");
    check(is_blank(trim_space(repaired)) == trim_space(repaired).empty(), "trimming is complete");
}

// What the reader should send for `bytes`: each piece up to a line feed, and a last piece without
// one when it is not empty, repaired and trimmed at its end.
std::vector<std::string> expected_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string text = decode_utf8_lossy(bytes.substr(0, end));
        text.resize(trim_trailing_space(text).size());
        lines.push_back(std::move(text));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

// The reader takes a descriptor; a file holding the bytes stands in for the pipe.
zv::platform::FileDescriptor pipe_holding(std::string_view bytes) {
    const std::filesystem::path file = zv::fuzz::fuzz_folder() / "pipe";
    zv::fuzz::write_input(file, bytes);
    zv::platform::FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    check(descriptor.valid(), "the stand-in pipe opens");
    return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto flags = static_cast<unsigned>(data[0]);
    const OutputFormat format = kAllFormats[flags % kAllFormats.size()];
    const bool from_stderr = (flags & 4U) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    check_utf8(bytes);
    (void)parse_progress_sample(bytes);

    LineQueue queue = make_line_queue();
    read_output_lines(pipe_holding(bytes), from_stderr, std::move(queue.producer));
    const std::vector<std::string> expected = expected_lines(bytes);
    std::size_t count = 0;
    SharedJob job;
    LineState state;
    while (std::optional<OutputLine> line = queue.consumer.receive()) {
        check(line->from_stderr == from_stderr, "a line keeps its stream");
        check(count < expected.size() && line->text == expected[count],
              "the lines are the pieces between line feeds, repaired and trimmed");
        check(is_valid_utf8(line->text), "a line is UTF-8");
        ++count;
        handle_output_line(*line, format, state, job);
    }
    check(count == expected.size(), "every line arrives");
    const JobState shown = job.snapshot();
    check(is_valid_utf8(shown.stage) && is_valid_utf8(shown.detail) &&
              is_valid_utf8(shown.video_title),
          "the shown texts are UTF-8");
    check(shown.progress >= 0.0f && shown.progress <= 1.0f, "the download's bar stays in range");
    const std::string message = classify_error(state.last_error_line);
    check(!message.empty() && is_valid_utf8(message), "the error message is UTF-8 and not empty");
    return 0;
}
