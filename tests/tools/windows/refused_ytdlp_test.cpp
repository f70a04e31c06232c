// Windows refuses to start a program its antivirus found a threat in (or removed as one), or that
// App Control's policy does not allow: the first run of a yt-dlp just unpacked names the cause
// and the file in French, and the refused release is not made current.
#include <gtest/gtest.h>

#include <string>

#include "download/tools/tool_names.h"
#include "platform/start_refusal.h"
#include "support/progress_job.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

class RefusedYtdlp : public EnsureToolsSetup {
  protected:
    ~RefusedYtdlp() override { platform::refuse_process_starts_for_tests({}, 0, 0); }
};

TEST_F(RefusedYtdlp, TheAntivirusOrAppControlIsNamedWithTheFile) {
    struct Case {
        int code;
        std::string message;
    };
    const Case cases[] = {
        {225, "BLOQU\u00C9 PAR L'ANTIVIRUS \u00B7 YT-DLP.EXE"},  // ERROR_VIRUS_INFECTED
        {226, "BLOQU\u00C9 PAR L'ANTIVIRUS \u00B7 YT-DLP.EXE"},  // ERROR_VIRUS_DELETED
        {4551, "BLOQU\u00C9 PAR LE CONTR\u00D4LE DES APPLICATIONS DE WINDOWS \u00B7 YT-DLP.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        platform::refuse_process_starts_for_tests(YTDLP_EXECUTABLE, c.code, 1);
        test::ProgressJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_FALSE(tools.ok());
        EXPECT_EQ(tools.error(), c.message);
        EXPECT_FALSE(current_ytdlp()) << "nothing refused becomes current";
    }
}

}  // namespace
}  // namespace zv::tools
