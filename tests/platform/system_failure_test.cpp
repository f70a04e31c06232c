// Failures are read by the system's number, never by its words, which come in the user's
// language: the table of errno values every system shares, and the numbers the file placement
// and the write probe carry from real failures.
#include "platform/system_failure.h"

#include <gtest/gtest.h>

#include "platform/file_placement.h"
#include "platform/probe_file.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

TEST(SystemFailure, ErrnoValuesByTheirMeaning) {
    struct Case {
        std::errc value;
        SystemFailure failure;
        bool held;
    };
    const Case cases[] = {
        {std::errc::permission_denied, SystemFailure::AccessDenied, false},
        {std::errc::operation_not_permitted, SystemFailure::AccessDenied, false},
        {std::errc::read_only_file_system, SystemFailure::AccessDenied, false},
        {std::errc::device_or_resource_busy, SystemFailure::InUse, true},
        {std::errc::text_file_busy, SystemFailure::InUse, false},
        {std::errc::filename_too_long, SystemFailure::NameTooLong, false},
        {std::errc::no_space_on_device, SystemFailure::DiskFull, false},
        {std::errc::file_exists, SystemFailure::AlreadyExists, false},
        {std::errc::no_such_file_or_directory, SystemFailure::NotFound, false},
        {std::errc::invalid_argument, SystemFailure::Other, false},
    };
    for (const Case& c : cases) {
        const std::error_code code = std::make_error_code(c.value);
        EXPECT_EQ(system_failure(code), c.failure) << code.message();
        // EBUSY is held on every system; the others differ (see the systems' own tables).
        if (c.value == std::errc::device_or_resource_busy || c.value == std::errc::file_exists)
            EXPECT_EQ(may_be_held_for_a_moment(code), c.held) << code.message();
    }
    const std::error_code refused = std::make_error_code(std::errc::permission_denied);
    EXPECT_EQ(system_words(refused), refused.message());
    EXPECT_EQ(system_failure({}), SystemFailure::Other);
    EXPECT_FALSE(may_be_held_for_a_moment({}));
    EXPECT_EQ(system_failure(std::make_error_code(std::io_errc::stream)), SystemFailure::Other)
        << "another category's numbers mean nothing here";
}

TEST(SystemFailure, RealFailuresCarryTheirNumber) {
    const test::TempDir dir{"zv-failure"};
    test::write_file(dir / "taken", "x");

    const Renaming missing = rename_without_replacing(dir / "absent", dir / "target");
    ASSERT_EQ(missing.result, RenameResult::Failed);
    EXPECT_EQ(system_failure(missing.code), SystemFailure::NotFound) << missing.error;

    const Copying onto = copy_to_new_file(dir / "taken", dir / "taken", {});
    ASSERT_EQ(onto.result, CopyResult::Failed);
    EXPECT_EQ(system_failure(onto.code), SystemFailure::AlreadyExists) << onto.error;

    const Status probe = create_and_remove_probe_file(dir / "no such folder");
    ASSERT_FALSE(probe.ok());
    EXPECT_EQ(system_failure(probe.error_code()), SystemFailure::NotFound) << probe.error();
}

}  // namespace
}  // namespace zv::platform
