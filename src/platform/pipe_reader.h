#pragma once
// Reading a child's output, the one way this program does it: each pipe on a thread of its own,
// blocked in its read until bytes come or every writer has gone. Nothing polls, so a child that
// prints nothing costs nothing, and a pipe that some other process keeps open holds up only its
// own reader. The job's readers (lines for its queue), run_for_output (a short command's answer)
// and the file manager's helpers all read this way.
#include <functional>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

enum class PipeEnd {
    Ended,    // every writer closed its end
    Failed,   // a read failed
    Stopped,  // `chunk` asked to stop
};

// What a reader does with the bytes it read, in order; valid only during the call. False stops
// the reading.
using ChunkSink = std::function<bool(std::string_view bytes)>;

// The reader's own thread: it blocks in the read. Reads `pipe` until it ends, handing every
// chunk to `chunk`.
PipeEnd read_to_end(const FileDescriptor& pipe, const ChunkSink& chunk);

// Any thread. Starts a detached thread that owns `pipe`, reads it with read_to_end and then calls
// `ended` (when there is one) on that thread. Detached, because a pipe that a process outside the
// child's tree holds open may never end, and nobody should wait for that. The error is the OS
// error text when the thread cannot be created; `pipe` is closed then and nothing is called.
Status read_on_a_thread(FileDescriptor pipe, ChunkSink chunk, std::function<void()> ended = {});

}  // namespace zv::platform
