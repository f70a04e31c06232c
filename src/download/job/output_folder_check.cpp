#include "download/job/output_folder_check.h"

#include <string>
#include <system_error>

#include "platform/probe_file.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

Error message(std::string_view text) {
    return Error{std::string(text)};
}

// Whether something other than a folder stands at `folder` or at one of its parents: then no
// folder can ever be made there, whatever the user's rights.
bool blocked_by_a_file(const fs::path& folder) {
    for (fs::path place = folder; !place.empty(); place = place.parent_path()) {
        std::error_code error;
        const fs::file_status status = fs::status(place, error);
        if (fs::exists(status))
            return !fs::is_directory(status);
        if (place == place.parent_path())
            break;
    }
    return false;
}

}  // namespace

Status check_output_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        return message(blocked_by_a_file(folder) ? FOLDER_IS_A_FILE : FOLDER_CANNOT_BE_MADE);
    }
    if (!platform::create_and_remove_probe_file(folder))
        return message(FOLDER_NOT_WRITABLE);
    return Ok{};
}

}  // namespace zv::job
