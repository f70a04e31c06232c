#pragma once
// The error this system gives for a file another program holds for a moment, as an antivirus
// holds a new one while it scans it: a sharing violation on Windows, a busy program file
// (ETXTBSY) on Linux.
#include <system_error>

#include "platform/system_failure.h"

namespace zv::test {

inline std::error_code held_file_code() {
    for (const int value : {32, 26}) {
        const std::error_code code(value, std::system_category());
        if (platform::may_be_held_for_a_moment(code) &&
            platform::system_failure(code) == platform::SystemFailure::InUse)
            return code;
    }
    return std::make_error_code(std::errc::device_or_resource_busy);
}

}  // namespace zv::test
