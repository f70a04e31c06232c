// The first run on a data disk too full for the tools says so, and what to do, in French: the
// system's "No space left on device" is worded in the user's language on Windows.
#include <gtest/gtest.h>

#include "download/tools/full_disk.h"
#include "support/linux/small_volume.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

TEST_F(EnsureToolsSetup, AFullDataDiskAtTheFirstRunSaysSo) {
    fs::create_directories(root_ / "data");
    test::SmallVolume volume(root_ / "data", 48 * 1024);
    if (!volume.error().empty())
        GTEST_SKIP() << "no volume of our own: " << volume.error();
    auto tools = ensure_tools(job_, source());
    ASSERT_FALSE(tools.ok());
    // Whichever tool filled the disk, while it arrived or while it was unpacked.
    EXPECT_EQ(tools.error(), TOOLS_DISK_FULL);
}

}  // namespace
}  // namespace zv::tools
