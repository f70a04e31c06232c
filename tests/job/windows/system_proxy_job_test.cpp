// A job hands yt-dlp the proxy of the user's Internet settings, which only Windows has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "download/job_runner.h"
#include "support/fake_tool.h"
#include "support/https_server.h"
#include "support/job_harness.h"
#include "support/scoped_env.h"
#include "support/windows/internet_settings.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

// Without a proxy variable, yt-dlp is handed the proxy the user's Internet settings give for the
// link, as the program's own downloads take it; an exception of the settings is handed over as a
// direct connection, so that yt-dlp reads no setting of its own.
TEST(SystemProxyJob, HandsTheSystemProxyToYtdlp) {
    test::TestDataHome home;
    const test::TempDir out("zv-out");
    const test::TempDir notes("zv-notes");
    const fs::path record = notes / "arguments";
    home.use_stand_in(test::StandIn()
                          .record_arguments(record)
                          .write("{out}/00001/Titre.mp4", "video")
                          .print_file_line("{out}/00001/Titre.mp4"));
    test::ScopedEnv env;
    test::clear_proxy_variables(env);
    struct Case {
        test::InternetSettings settings;
        std::string variable;  // HTTPS_PROXY
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {test::manual_proxy("127.0.0.1:3128"), "", {"--proxy", "http://127.0.0.1:3128"}},
        {test::manual_proxy("127.0.0.1:3128", "*.be"), "", {"--proxy", ""}},
        {test::manual_proxy("127.0.0.1:3128"), "http://127.0.0.1:8080", {}},
        {{}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.proxy + " | " + c.settings.bypass + " | " + c.variable);
        fs::remove(out / "Titre.mp4");
        env.set("HTTPS_PROXY", c.variable);
        const test::ScopedInternetSettings set(c.settings);
        const test::JobRun run =
            test::run_job_to_end("https://youtu.be/x", out.path(), OutputFormat::Mp4);
        ASSERT_TRUE(std::holds_alternative<Done>(run.status)) << test::failure_of(run);
        const std::vector<std::string> arguments =
            test::recorded_arguments(record).value_or(std::vector<std::string>{});
        const auto option = std::find(arguments.begin(), arguments.end(), "--proxy");
        const auto end = option + std::min<std::ptrdiff_t>(2, arguments.end() - option);
        EXPECT_EQ(std::vector<std::string>(option, end), c.handed);
    }
}

}  // namespace
}  // namespace zv::job
