// The first run on a data disk too full for the tools says so, and what to do, in French: the
// system's "No space left on device" is worded in the user's language on Windows.
#include <gtest/gtest.h>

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
    // Whichever of the two the job needs filled the disk first is the error.
    const std::string tail =
        " NE PEUT PAS \u00CATRE INSTALL\u00C9 \u00B7 LIB\u00C9REZ DE LA PLACE ET "
        "R\u00C9ESSAYEZ";
    EXPECT_TRUE(tools.error() == "DISQUE PLEIN \u00B7 YT-DLP" + tail ||
                tools.error() == "DISQUE PLEIN \u00B7 FFMPEG" + tail)
        << tools.error();
}

}  // namespace
}  // namespace zv::tools
