/*
 * Reads one pipe to its end, turning its bytes into trimmed UTF-8 lines for the queue; a false
 * from send passes back through the splitter, so reading stops once the consumer is gone.
 */
#include "download/job/run/line_reader.h"

#include <string>
#include <string_view>

#include "download/job/run/line_splitter.h"
#include "platform/pipe_reader.h"
#include "platform/utf8_text.h"

namespace zv::job {

void read_output_lines(platform::FileDescriptor pipe, bool from_stderr, LineProducer producer) {
    LineSplitter splitter;
    const auto deliver = [&](std::string_view bytes) {
        std::string text = platform::decode_utf8_lossy(bytes);
        text.resize(platform::trim_trailing_space(text).size());
        return producer.send(OutputLine{from_stderr, std::move(text)});
    };
    const platform::PipeEnd end = platform::read_to_end(
        pipe, [&](std::string_view chunk) { return splitter.feed(chunk, deliver); });
    // Only a stream that really ended has a last line; otherwise the kept bytes may be half of
    // one.
    if (end != platform::PipeEnd::Ended)
        return;
    if (std::optional<std::string> last = splitter.finish())
        deliver(*last);
}

}  // namespace zv::job
