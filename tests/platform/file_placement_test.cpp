/*
 * Checks, on real files in a temporary folder, that moving or copying a file into place cannot
 * cost the user an existing one. Each refusal or cancel is followed by a look at the disk, because
 * the returned result alone would not show a file overwritten, lost or left half written.
 */
#include "platform/file_placement.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zv::platform {
namespace {

class FilePlacement : public ::testing::Test {
  protected:
    test::TempDir dir_{"zv-place"};
};

TEST_F(FilePlacement, RenameNeverReplacesAnExistingName) {
    test::write_file(dir_ / "new.mp4", "new");
    test::write_file(dir_ / "taken.mp4", "the user's");
    // A refused rename must leave both files as they were, so the caller can try again with
    // another name, as the next step does.
    EXPECT_EQ(rename_without_replacing(dir_ / "new.mp4", dir_ / "taken.mp4").result,
              RenameResult::NameTaken);
    EXPECT_EQ(test::read_file(dir_ / "taken.mp4"), "the user's");
    EXPECT_EQ(test::read_file(dir_ / "new.mp4"), "new");

    EXPECT_EQ(rename_without_replacing(dir_ / "new.mp4", dir_ / "free.mp4").result,
              RenameResult::Renamed);
    EXPECT_EQ(test::read_file(dir_ / "free.mp4"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.mp4"));
    EXPECT_TRUE(on_same_volume(dir_ / "free.mp4", dir_.path()));
}

TEST_F(FilePlacement, CopyMakesANewFileOrNothing) {
    // Several blocks, so that a cancel can land between two of them.
    std::string bytes(5 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, which does not divide a power-of-two block size, so a
    // block dropped, doubled or swapped changes the content.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7919 % 251);
    test::write_file(dir_ / "source", bytes);

    const Copying whole = copy_to_new_file(dir_ / "source", dir_ / "copy", {});
    EXPECT_EQ(whole.result, CopyResult::Copied) << whole.error;
    EXPECT_EQ(test::read_file(dir_ / "copy"), bytes);

    // An existing file is never opened, let alone removed.
    test::write_file(dir_ / "taken", "the user's");
    EXPECT_EQ(copy_to_new_file(dir_ / "source", dir_ / "taken", {}).result, CopyResult::Failed);
    EXPECT_EQ(test::read_file(dir_ / "taken"), "the user's");

    int asked = 0;
    const Copying cancelled =
        copy_to_new_file(dir_ / "source", dir_ / "cut", [&asked] { return ++asked > 2; });
    EXPECT_EQ(cancelled.result, CopyResult::Cancelled);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "cut"));
    EXPECT_EQ(test::read_file(dir_ / "source"), bytes);

    // A source that cannot be opened must not leave an empty target behind.
    EXPECT_EQ(copy_to_new_file(dir_ / "missing", dir_ / "none", {}).result, CopyResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "none"));
}

}  // namespace
}  // namespace zv::platform
