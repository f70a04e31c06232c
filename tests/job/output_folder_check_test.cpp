// The output folder's check where every system agrees: missing folders are made, a file in the
// folder's place is refused. What rights and mounts do is in the system folders.
#include "download/job/place/output_folder_check.h"

#include <gtest/gtest.h>

#include "support/job_harness.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

TEST(OutputFolderCheck, MissingFoldersAreMadeAndLeftEmpty) {
    const test::TempDir dir{"zv-folder"};
    const fs::path folder = dir / "mes vidéos" / "été";
    EXPECT_TRUE(check_output_folder(folder).ok());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(test::entries_of(folder).empty()) << "the probe file is gone again";
    EXPECT_TRUE(check_output_folder(folder).ok()) << "an existing folder";
}

TEST(OutputFolderCheck, AFileInThePlaceOfTheFolderOrAParent) {
    const test::TempDir dir{"zv-folder"};
    test::write_file(dir / "a file", "x");
    for (const fs::path& folder : {dir / "a file", dir / "a file" / "inside" / "deeper"}) {
        const Status checked = check_output_folder(folder);
        ASSERT_FALSE(checked.ok()) << folder;
        EXPECT_EQ(checked.error(), FOLDER_IS_A_FILE) << folder;
    }
    EXPECT_EQ(test::read_file(dir / "a file"), "x");
}

// A name longer than any file system takes (255 characters) is refused by its number, and the
// message says what is wrong instead of calling the folder missing.
TEST(OutputFolderCheck, APathTooLongSaysSo) {
    const test::TempDir dir{"zv-folder"};
    const Status checked = check_output_folder(dir / std::string(300, 'a') / "vid\u00E9os");
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), FOLDER_PATH_TOO_LONG);
}

}  // namespace
}  // namespace zv::job
