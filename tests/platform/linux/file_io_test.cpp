/*
 * Checks whole-file writing and reading against the disk, and that failures carry the system's own
 * message.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zv::platform {
namespace {

TEST(FileIo, WritesInPlaceAndReadsBack) {
    test::TempDir dir;
    const auto path = dir / "config.txt";
    std::string big(200000, 'x');
    // A zero byte in the middle would cut the content short if it were handled as a C string
    // anywhere.
    big[12345] = '\0';
    ASSERT_TRUE(write_whole_file(path, big).ok());
    EXPECT_EQ(test::read_file(path), big);

    // Without truncation the file would read as "short" followed by the 199995 old bytes after it.
    ASSERT_TRUE(write_whole_file(path, "short").ok());
    const Result<std::string> read = read_whole_file(path);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "short") << "the old content is truncated";
}

TEST(FileIo, FailuresCarryTheSystemsWords) {
    test::TempDir dir;
    const Result<std::string> missing = read_whole_file(dir / "missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos)
        << missing.error();

    // Linux lets a folder be opened for reading and refuses the read itself, so this error comes
    // later than the missing file's.
    const Result<std::string> folder = read_whole_file(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().find("Is a directory"), std::string::npos) << folder.error();

    const Status blocked = write_whole_file(dir / "no" / "such" / "folder", "x");
    ASSERT_FALSE(blocked.ok());
    EXPECT_NE(blocked.error().find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace zv::platform
