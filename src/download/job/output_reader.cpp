#include "download/job/output_reader.h"

#include <array>
#include <string>
#include <string_view>

#include "download/job/utf8_text.h"

namespace zv::job {

void read_output_lines(platform::FileDescriptor pipe, bool from_stderr, LineProducer producer) {
    // One buffer for the whole pipe; bytes of a line are gathered until its line feed.
    std::array<char, 8192> buffer;
    std::string pending;
    auto deliver = [&]() {
        std::string text = decode_utf8_lossy(pending);
        text.resize(trim_trailing_space(text).size());
        pending.clear();
        return producer.send(OutputLine{from_stderr, std::move(text)});
    };
    for (;;) {
        auto count = pipe.read_some(buffer);
        if (!count)
            return;
        if (count.value() == 0) {
            if (!pending.empty())
                deliver();
            return;
        }
        std::string_view chunk(buffer.data(), count.value());
        for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
            pending.append(chunk.substr(0, end + 1));
            chunk.remove_prefix(end + 1);
            if (!deliver())
                return;
        }
        pending.append(chunk);
    }
}

}  // namespace zv::job
