// The downloads' libraries are loaded by the first job that needs them: a process that has
// downloaded nothing yet maps neither libcurl nor libarchive, and a first run that installs every
// tool works from there. (libcrypto cannot tell here: the tests' own reference hash links it.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "support/linux/mapped_libraries.h"
#include "support/progress_job.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

// What the fresh process found wrong; empty when all was well.
std::string first_install_fault(const ToolSource& source) {
    for (const char* library : {"libcurl.so", "libarchive.so"}) {
        if (test::maps(test::mapped_libraries(), library))
            return std::string(library) + " was mapped before any download";
    }
    test::ProgressJob job;
    auto tools = ensure_tools(job, source);
    if (!tools)
        return "the first run failed: " + tools.error();
    for (const char* library : {"libcurl.so", "libarchive.so"}) {
        if (!test::maps(test::mapped_libraries(), library))
            return std::string(library) + " is not mapped after the first run";
    }
    return {};
}

TEST_F(EnsureToolsSetup, AFirstRunLoadsTheLibrariesItNeeds) {
    // A process of its own, started again for this case alone: in this one the cases before
    // may have downloaded already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string fault = first_install_fault(source());
            std::cerr << fault;
            std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace zv::tools
