#pragma once
// Steps on a fresh file tried again while another program holds it for a moment: an antivirus
// locks a new program (or a finished video) while it scans it, or holds it for a cloud check,
// and Windows then refuses to rename, move or run it. A few seconds later the same step works.
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/process.h"

namespace zv::job {

// How long the tries of one step may go on in all, about ten seconds: the time a scan or a
// cloud check takes on an ordinary PC. Any thread.
std::chrono::milliseconds held_file_patience();

// Tests only, before the steps they watch: a shorter patience, and a watcher called after each
// failed try that will be tried again (with its error), so that a test can release the file at
// that moment instead of waiting. An empty watcher removes it.
void set_held_file_patience(std::chrono::milliseconds patience);
void watch_held_file_retries(std::function<void(std::error_code)> watcher);

// Worker thread. Runs `attempt` (which returns its failure, or an empty code on success) until
// it succeeds, fails for another reason than a held file (platform/system_failure.h), or the
// patience has passed, waiting a little longer before each new try (from 50 ms up to 1 s). The
// last try's code. `cancelled` (may be empty) is asked before each wait: a cancel ends the tries
// with the last failure.
std::error_code retry_while_held(const std::function<std::error_code()>& attempt,
                                 const std::function<bool()>& cancelled = {});

// Worker thread. platform::rename_replacing, tried again so.
std::error_code rename_when_released(const std::filesystem::path& from,
                                     const std::filesystem::path& to);

// Worker thread. ChildProcess::start, tried again so: a program an antivirus is scanning cannot
// be started until it is done.
Result<platform::ChildProcess> start_when_released(const platform::Command& command,
                                                   const std::function<bool()>& cancelled);

}  // namespace zv::job
