/*
 * Sorts an error code by its category before reading its number, because the same number can mean
 * different things in different categories. Generic codes go to the errno functions and system
 * codes to the native_ ones; a code of another category is Other and not worth a retry, though its
 * own message is still used as its words.
 */
#include "platform/system_failure.h"

#include "platform/system_failure_native.h"

namespace zv::platform {

SystemFailure errno_failure(int value) {
    // std::errc enumerators have the values of the errno constants, so the cast lets the switch
    // name them portably.
    switch (static_cast<std::errc>(value)) {
        case std::errc::permission_denied:
        case std::errc::operation_not_permitted:
        case std::errc::read_only_file_system:
            return SystemFailure::AccessDenied;
        case std::errc::device_or_resource_busy:
        case std::errc::text_file_busy:
            return SystemFailure::InUse;
        case std::errc::filename_too_long:
            return SystemFailure::NameTooLong;
        case std::errc::no_space_on_device:
            return SystemFailure::DiskFull;
        case std::errc::file_exists:
            return SystemFailure::AlreadyExists;
        case std::errc::no_such_file_or_directory:
            return SystemFailure::NotFound;
        default:
            return SystemFailure::Other;
    }
}

SystemFailure system_failure(std::error_code code) {
    // A default-constructed code belongs to the system category, so without this test its 0 would
    // reach native_failure.
    if (!code)
        return SystemFailure::Other;
    if (code.category() == std::generic_category())
        return errno_failure(code.value());
    if (code.category() == std::system_category())
        return native_failure(code.value());
    return SystemFailure::Other;
}

std::string system_words(std::error_code code) {
    if (code.category() == std::system_category())
        return native_words(code.value());
    return code.message();
}

bool may_be_held_for_a_moment(std::error_code code) {
    if (!code)
        return false;
    if (code.category() == std::generic_category())
        return errno_held_for_a_moment(code.value());
    if (code.category() == std::system_category())
        return native_held_for_a_moment(code.value());
    return false;
}

}  // namespace zv::platform
