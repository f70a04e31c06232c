#pragma once
// The one lock that windows of this program take before they change anything in bin_dir(), so
// that two first jobs never write the same download at once and the second one to come finds
// what the first installed.
#include <filesystem>
#include <string_view>

#include "download/tools/tool_progress.h"
#include "platform/file_lock.h"
#include "platform/result.h"

namespace zv::tools {

// data_dir()/"bin.lock", beside the folder it guards rather than in it.
std::filesystem::path install_lock_path();

// Worker thread, once bin_dir() exists. Takes the lock, waiting while another job (of this
// program or of another window) holds it. When it has to wait, it tells the step `stage` while
// another window installs, with nothing to measure, and asks `progress` about a cancel about ten
// times a second. Errors: a cancel, or the operating system's text when the lock
// file cannot be made.
Result<platform::FileLock> wait_for_install_lock(ToolProgress& progress, Stage stage);

}  // namespace zv::tools
