#pragma once
// A measuring hook for the benchmarks: when ZV_FRAME_LOG names a file, the moment every frame
// is shown is written there, one line each, in seconds of the system's monotonic clock. Without
// the variable nothing is recorded.
#include <cstdio>
#include <memory>

namespace zv::app {

class FrameLog {
  public:
    // Reads ZV_FRAME_LOG once; a file that cannot be created disables the log.
    static FrameLog from_environment();

    void frame_shown();
    // Writes what is buffered; called before the shell sleeps, so a log read while the window
    // is idle is complete.
    void flush();

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace zv::app
