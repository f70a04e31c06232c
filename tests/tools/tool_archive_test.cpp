/*
 * Packs small zip archives, unpacks them with unpack_tree() into a temporary folder and checks
 * what lands on disk. One test expects the full tree and the stage shown in the job; the other
 * expects an error naming the refused path, and no file outside the target folder.
 */
#include "download/tools/tool_archive.h"

#include <gtest/gtest.h>

#include <set>

#include "support/folder_names.h"
#include "support/make_archive.h"
#include "support/progress_job.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

class UnpackTree : public ::testing::Test {
  protected:
    // Each entry reads name=contents, and a name ending in a slash is a folder. The archive is
    // written anew at the same path on each call, but out keeps what an earlier call unpacked.
    Status unpack(const std::vector<std::string>& entries) {
        test::make_archive(root_ / "tool.zip", "zip", entries);
        fs::create_directories(root_ / "out");
        return unpack_tree(root_ / "tool.zip", root_ / "out", Stage::ExtractYtdlp, job_);
    }

    test::TempDir root_;
    test::ProgressJob job_;
};

TEST_F(UnpackTree, LaysOutEveryFolderAndFileBelowTheFolder) {
    // No entry announces top/_internal or its lib folder, so unpacking has to create them from the
    // file names.
    Status result = unpack({"top/", "top/yt-dlp=the program", "top/_internal/lib/base.zip=base",
                            "top\\_internal\\other=backslashes are folders too"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(test::read_file(root_ / "out/top/yt-dlp"), "the program");
    EXPECT_EQ(test::read_file(root_ / "out/top/_internal/lib/base.zip"), "base");
    EXPECT_EQ(test::read_file(root_ / "out/top/_internal/other"), "backslashes are folders too");
    EXPECT_EQ(job_.snapshot().stage, "EXTRACTION YT-DLP");
    EXPECT_TRUE(job_.snapshot().indeterminate);
}

// A name that would reach outside the folder fails the whole archive, wherever it lies in it.
TEST_F(UnpackTree, RefusesANameThatLeavesTheFolder) {
    struct Case {
        std::string name, shown;  // as archived, and as the message names it
    };
    const Case cases[] = {{"../evil", "../evil"},
                          {"top/../../evil", "top/../../evil"},
                          {"/etc/evil", "/etc/evil"},
                          {"C:/evil", "C:/evil"},
                          {"..\\evil", "../evil"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_ / "out");
        // The harmless entry comes first, so checking just the first name would not be enough.
        Status result = unpack({"top/yt-dlp=the program", c.name + "=evil"});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Chemin refusé dans l'archive (" + c.shown + ")");
        // From out, both ../evil and top/../../evil would land here.
        EXPECT_FALSE(fs::exists(root_ / "evil"));
        EXPECT_FALSE(fs::exists(root_.path().parent_path() / "evil"));
    }
}

}  // namespace
}  // namespace zv::tools
