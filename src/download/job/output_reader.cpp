/*
 * Drains one pipe of yt-dlp until its end or a failed read, cutting the bytes into lines and
 * sending each one to the producer as cleaned UTF-8. It also stops early when the splitter's feed
 * returns false.
 */
#include "download/job/output_reader.h"

#include <array>
#include <string>
#include <string_view>

#include "download/job/line_splitter.h"
#include "platform/utf8_text.h"

namespace zv::job {

void read_output_lines(platform::FileDescriptor pipe, bool from_stderr, LineProducer producer) {
    std::array<char, 8192> buffer;
    LineSplitter splitter;
    const auto deliver = [&](std::string_view bytes) {
        std::string text = platform::decode_utf8_lossy(bytes);
        text.resize(platform::trim_trailing_space(text).size());
        return producer.send(OutputLine{from_stderr, std::move(text)});
    };
    for (;;) {
        auto count = pipe.read_some(buffer);
        if (!count)
            return;
        if (count.value() == 0) {
            // Output may end without a line end; what the splitter still holds then goes out as
            // the last line.
            if (std::optional<std::string> last = splitter.finish())
                deliver(*last);
            return;
        }
        if (!splitter.feed(std::string_view(buffer.data(), count.value()), deliver))
            return;
    }
}

}  // namespace zv::job
