#pragma once
#include "download/job/run/line_queue.h"
#include "platform/file_descriptor.h"

namespace zv::job {

// Body of a reader thread, which reads `pipe` as every child's output is read (see
// platform/pipe_reader.h). Splits it into lines at each line feed and sends each one,
// decoded as UTF-8 (invalid bytes become U+FFFD) and without trailing white space, tagged with
// `from_stderr`. Of a longer line only its first MAX_LINE_BYTES are kept (see LineSplitter), so
// a reader holds little more than one such part whatever the child prints. Empty lines are sent
// too, and a last line without a line feed is sent before the end. While the queue is full it
// waits, and the child with it (see LineProducer::send). Stops at the end of the pipe, on a read
// error, or when the consumer is gone; the pipe and the producer end go with it.
void read_output_lines(platform::FileDescriptor pipe, bool from_stderr, LineProducer producer);

}  // namespace zv::job
