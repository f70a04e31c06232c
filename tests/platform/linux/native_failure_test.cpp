// On Linux the system's numbers are errno values; a busy file may be held for a moment, a
// refused access is the folder's rights and never passes by itself.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system_failure.h"

namespace zv::platform {
namespace {

TEST(NativeFailure, ErrnoValuesOfTheSystemCategory) {
    struct Case {
        int value;
        SystemFailure failure;
        bool held;
    };
    const Case cases[] = {
        {EACCES, SystemFailure::AccessDenied, false},
        {EPERM, SystemFailure::AccessDenied, false},
        {EROFS, SystemFailure::AccessDenied, false},
        {EBUSY, SystemFailure::InUse, true},
        {ETXTBSY, SystemFailure::InUse, true},
        {ENAMETOOLONG, SystemFailure::NameTooLong, false},
        {ENOSPC, SystemFailure::DiskFull, false},
        {EDQUOT, SystemFailure::DiskFull, false},
        {EEXIST, SystemFailure::AlreadyExists, false},
        {ENOENT, SystemFailure::NotFound, false},
        {EIO, SystemFailure::Other, false},
    };
    for (const Case& c : cases) {
        const std::error_code code(c.value, std::system_category());
        EXPECT_EQ(system_failure(code), c.failure) << code.message();
        EXPECT_EQ(may_be_held_for_a_moment(code), c.held) << code.message();
    }
    EXPECT_FALSE(may_be_held_for_a_moment(std::make_error_code(std::errc::permission_denied)));
}

}  // namespace
}  // namespace zv::platform
