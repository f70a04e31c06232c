#include "platform/pipe_reader.h"

#include <array>
#include <system_error>
#include <thread>
#include <utility>

namespace zv::platform {

PipeEnd read_to_end(const FileDescriptor& pipe, const ChunkSink& chunk) {
    std::array<char, 8192> buffer;
    for (;;) {
        const Result<std::size_t> count = pipe.read_some(buffer);
        if (!count)
            return PipeEnd::Failed;
        if (count.value() == 0)
            return PipeEnd::Ended;
        if (!chunk(std::string_view(buffer.data(), count.value())))
            return PipeEnd::Stopped;
    }
}

Status read_on_a_thread(FileDescriptor pipe, ChunkSink chunk, std::function<void()> ended) {
    try {
        std::thread([pipe = std::move(pipe), chunk = std::move(chunk),
                     ended = std::move(ended)]() noexcept {
            try {
                (void)read_to_end(pipe, chunk);
            } catch (...) {
                // Out of memory in a sink: the reading ends as if the pipe had.
            }
            try {
                if (ended)
                    ended();
            } catch (...) {
                // A lock that failed: whoever waits for the end is bounded by its own limit.
            }
        }).detach();
        return Ok{};
    } catch (const std::system_error& error) {
        return Error{error.code().message()};
    }
}

}  // namespace zv::platform
