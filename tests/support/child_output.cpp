/*
 * Both readers loop on read_some and take an error like the end of the stream, returning what has
 * arrived.
 */
#include "support/child_output.h"

#include <array>

namespace zv::test {

std::string read_all(const platform::FileDescriptor& fd) {
    std::string text;
    std::array<char, 4096> buffer;
    for (;;) {
        auto count = fd.read_some(buffer);
        if (!count || count.value() == 0)
            return text;
        text.append(buffer.data(), count.value());
    }
}

// Reads single bytes so that nothing after the line feed is consumed.
std::string read_line(const platform::FileDescriptor& fd) {
    std::string line;
    char byte = 0;
    for (;;) {
        auto count = fd.read_some({&byte, 1});
        if (!count || count.value() == 0 || byte == '\n')
            return line;
        line += byte;
    }
}

}  // namespace zv::test
