#include "download/job/place/output_folder_check.h"

#include <string>
#include <system_error>

#include "download/job/error_classifier.h"
#include "platform/path_limit.h"
#include "platform/probe_file.h"
#include "platform/system_failure.h"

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

// The message for a creation or probe that failed with `code`: `general` unless the system's
// number says more. A path past the limit is often reported as a missing folder.
Error explained(std::string_view general, std::error_code code, const fs::path& folder) {
    const platform::SystemFailure failure = platform::system_failure(code);
    if (failure == platform::SystemFailure::NameTooLong ||
        (failure == platform::SystemFailure::NotFound &&
         platform::past_own_path_limit(folder / ".zv-probe-0000000000-00"))) {
        return message(FOLDER_PATH_TOO_LONG);
    }
    if (failure == platform::SystemFailure::AccessDenied)
        return Error{std::string(general) + " \xC2\xB7 " +
                     std::string(write_refused_advice())};
    return message(general);
}

}  // namespace

Status check_output_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        if (blocked_by_a_file(folder))
            return message(FOLDER_IS_A_FILE);
        return explained(FOLDER_CANNOT_BE_MADE, error, folder);
    }
    if (Status probed = platform::create_and_remove_probe_file(folder); !probed)
        return explained(FOLDER_NOT_WRITABLE, probed.error_code(), folder);
    return Ok{};
}

}  // namespace zv::job
