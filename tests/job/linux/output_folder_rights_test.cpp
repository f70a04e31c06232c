#include "download/job/place/output_folder_check.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "support/job_harness.h"
#include "support/poll.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

// What a check in a child process came to, as its exit code.
enum ChildEnd {
    Passed = 0,
    IsAFile = 1,
    CannotBeMade = 2,
    NotWritable = 3,
    Other = 4,
    NoSetup = 77
};

int end_of(const Status& status) {
    if (status)
        return Passed;
    if (status.error() == FOLDER_IS_A_FILE)
        return IsAFile;
    // A refused access adds what to do about it.
    if (status.error().starts_with(FOLDER_CANNOT_BE_MADE))
        return CannotBeMade;
    if (status.error().starts_with(FOLDER_NOT_WRITABLE))
        return NotWritable;
    return Other;
}

// Runs `check` in a forked child, which may change what only it should (its user, its mounts),
// and returns its exit code; -1 when it did not end within the limit.
int in_child(const std::function<int()>& check) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(check());
    int status = 0;
    const bool ended = test::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                        std::chrono::seconds(20));
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr uid_t kNobody = 65534;

class OutputFolderRights : public ::testing::Test {
  protected:
    test::TempDir dir_{"zv-folder"};
};

// A folder on a read-only disk, which not even root may write to: a read-only mount in a mount
// namespace of the child's own. Without the rights for that the folder's mode serves, which
// holds back everyone but root.
TEST_F(OutputFolderRights, AReadOnlyFolder) {
    const fs::path folder = dir_ / "read-only";
    fs::create_directories(folder);
    const auto on_read_only_disk = [&](const fs::path& target) {
        return in_child([&] {
            if (::geteuid() != 0) {
                fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            } else if (::unshare(CLONE_NEWNS) != 0 ||
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                       ::mount("zv-ro", folder.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) {
                return static_cast<int>(NoSetup);
            }
            return end_of(check_output_folder(target));
        });
    };
    const int end = on_read_only_disk(folder);
    if (end == NoSetup)
        GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(end, NotWritable);
    EXPECT_EQ(on_read_only_disk(folder / "new"), CannotBeMade);
}

// Root may write anywhere; the user the program runs as may not. The check runs as "nobody" in
// a child, on a folder of root's that root itself can use.
TEST_F(OutputFolderRights, AUserWithoutRightsWhereRootWouldPass) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to take another user's rights";
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const fs::path folder = dir_ / "root's";
    fs::create_directories(folder);
    ASSERT_TRUE(check_output_folder(folder).ok()) << "root passes";

    const auto as_nobody = [](const fs::path& target) {
        return in_child([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                return static_cast<int>(NoSetup);
            return end_of(check_output_folder(target));
        });
    };
    EXPECT_EQ(as_nobody(folder), NotWritable);
    EXPECT_EQ(as_nobody(folder / "new"), CannotBeMade);
    EXPECT_FALSE(fs::exists(folder / "new"));
    EXPECT_TRUE(test::entries_of(folder).empty());
}

}  // namespace
}  // namespace zv::job
