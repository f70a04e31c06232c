/*
 * Writes one clock reading per shown frame to a stdio stream, which stays null, turning the other
 * calls into no-ops, unless the environment names a file that opens.
 */
#include "app/frame_log.h"

#include <chrono>
#include <cstdlib>

namespace zv::app {

FrameLog FrameLog::from_environment() {
    FrameLog log;
    const char* path = std::getenv("ZV_FRAME_LOG");
    // An empty value counts as unset; mode "w" discards an earlier run's log.
    if (path != nullptr && *path != '\0')
        log.file_.reset(std::fopen(path, "w"));
    return log;
}

void FrameLog::frame_shown() {
    if (!file_)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(file_.get(), "%.6f\n", std::chrono::duration<double>(now).count());
}

void FrameLog::flush() {
    if (file_)
        std::fflush(file_.get());
}

}  // namespace zv::app
