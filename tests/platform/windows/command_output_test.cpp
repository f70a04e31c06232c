#include "platform/command_output.h"

#include <gtest/gtest.h>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

using namespace std::chrono_literals;

TEST(RunForOutput, KeepsTheOutputUpToTheLimitAndTheExitCode) {
    auto whole = run_for_output({test::stand_in(), {"args", "2026.06.01", "x"}, {}}, 30s, {});
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_EQ(whole.value().end, OutputEnd::Exited);
    EXPECT_EQ(whole.value().exit_code, 0);
    // The length is explicit because the text holds NULs: 10 characters, a NUL, "x" and a NUL make
    // 13 bytes.
    EXPECT_EQ(whole.value().standard_output, std::string("2026.06.01\0x\0", 13));

    auto cut = run_for_output({test::stand_in(), {"args", "2026.06.01"}, {}}, 30s, {}, 4);
    ASSERT_TRUE(cut.ok()) << cut.error();
    EXPECT_EQ(cut.value().standard_output, "2026");

    auto failed = run_for_output({test::stand_in(), {"unknown"}, {}}, 30s, {});
    ASSERT_TRUE(failed.ok()) << failed.error();
    EXPECT_EQ(failed.value().exit_code, 2);
}

TEST(RunForOutput, EndsAHangingTreeAtTheLimitOrOnRequest) {
    auto late = run_for_output({test::stand_in(), {"sleep"}, {}}, 300ms, {});
    ASSERT_TRUE(late.ok()) << late.error();
    EXPECT_EQ(late.value().end, OutputEnd::TimedOut);

    // Asked to stop once the grandchild runs, which the record tells: it ends with the child.
    const test::TempDir dir("zv-output");
    const std::filesystem::path record = dir.path() / "grandchild";
    const auto grandchild_started = [&] {
        // The file can exist before its number is fully written, so only the final newline shows
        // that it can be parsed.
        return std::filesystem::exists(record) && test::read_file(record).ends_with('\n');
    };
    auto stopped = run_for_output({test::stand_in(), {"tree", record.string()}, {}}, 60s,
                                  grandchild_started);
    ASSERT_TRUE(stopped.ok()) << stopped.error();
    EXPECT_EQ(stopped.value().end, OutputEnd::Stopped);
    EXPECT_EQ(stopped.value().standard_output, test::read_file(record));
    const DWORD grandchild = std::stoul(test::read_file(record));
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, grandchild);
    // A null handle is accepted, since an ended process may no longer be there to open.
    if (process != nullptr) {
        EXPECT_EQ(WaitForSingleObject(process, 1000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
}

}  // namespace
}  // namespace zv::platform
