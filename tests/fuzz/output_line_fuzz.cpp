// yt-dlp's output as a job reads it: the bytes of one pipe go through the reader thread's body
// (split into lines, repaired as UTF-8, trimmed) and every line through the worker's handler.
// The first byte picks the job's format and whether the pipe is standard error.
#include <fcntl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "download/job/error_classifier.h"
#include "download/job/run/line_queue.h"
#include "download/job/run/line_splitter.h"
#include "download/job/run/output_line.h"
#include "download/job/run/line_reader.h"
#include "download/job/run/ytdlp_protocol.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"
#include "platform/utf8_text.h"

namespace {

using namespace zv::job;
using namespace zv::platform;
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

// What the reader should send for one piece of its pipe.
struct ExpectedLine {
    std::string text;
    bool cut = false;  // longer than the bound of a line: only its size is known
    bool progress = false;
};

// What the reader should send for `bytes`: each piece up to a line feed, and a last piece without
// one when it is not empty, repaired and trimmed at its end.
std::vector<ExpectedLine> expected_lines(std::string_view bytes) {
    std::vector<ExpectedLine> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        ExpectedLine line{{}, piece.size() > MAX_LINE_BYTES, piece.starts_with(PROGRESS_MARKER)};
        if (!line.cut) {
            line.text = decode_utf8_lossy(piece);
            line.text.resize(trim_trailing_space(line.text).size());
        }
        lines.push_back(std::move(line));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

bool matches(const ExpectedLine& expected, const OutputLine& line) {
    return expected.cut ? line.text.size() <= 3 * MAX_LINE_BYTES : line.text == expected.text;
}

// Whether `received` is `expected` with some progress lines left out, each only when the next
// piece is a progress line too: of a run of them the queue may keep only the newest.
bool arrived_as_sent(const std::vector<ExpectedLine>& expected,
                     const std::vector<OutputLine>& received) {
    std::size_t e = 0, r = 0;
    while (e < expected.size()) {
        if (!expected[e].progress) {
            if (r == received.size() || !matches(expected[e], received[r]))
                return false;
            ++e, ++r;
            continue;
        }
        // A run of progress lines: what arrived of it is in order and ends with its last one.
        std::size_t run_end = e;
        while (run_end + 1 < expected.size() && expected[run_end + 1].progress)
            ++run_end;
        std::size_t taken = r;
        while (taken < received.size() && received[taken].text.starts_with(PROGRESS_MARKER))
            ++taken;
        if (taken == r || !matches(expected[run_end], received[taken - 1]))
            return false;
        for (std::size_t k = e; r < taken - 1 && k < run_end; ++k) {
            if (matches(expected[k], received[r]))
                ++r;
        }
        if (r != taken - 1)
            return false;
        e = run_end + 1;
        r = taken;
    }
    return r == received.size();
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

    // The queue is bounded: the reader runs beside the worker, as in a job.
    LineQueue queue = make_line_queue();
    std::thread reader([&, pipe = pipe_holding(bytes), ends = std::move(queue.producer)]() mutable {
        read_output_lines(std::move(pipe), from_stderr, std::move(ends));
    });
    std::vector<OutputLine> received;
    SharedJob job;
    LineState state;
    while (std::optional<OutputLine> line = queue.consumer.receive()) {
        check(line->from_stderr == from_stderr, "a line keeps its stream");
        check(is_valid_utf8(line->text), "a line is UTF-8");
        handle_output_line(*line, format, state, job);
        received.push_back(std::move(*line));
    }
    reader.join();
    check(arrived_as_sent(expected_lines(bytes), received),
          "the lines are the pieces between line feeds, repaired and trimmed, in order, each "
          "but a progress line replaced by the next");
    const JobState shown = job.snapshot();
    check(is_valid_utf8(shown.stage) && is_valid_utf8(shown.detail) &&
              is_valid_utf8(shown.video_title),
          "the shown texts are UTF-8");
    check(shown.progress >= 0.0f && shown.progress <= 1.0f, "the download's bar stays in range");
    const std::string message = classify_error(state.last_error_line);
    check(!message.empty() && is_valid_utf8(message), "the error message is UTF-8 and not empty");
    return 0;
}
