#include <gtest/gtest.h>

#include "download/tools/https_client.h"
#include "download/tools/proxy_choice.h"
#include "support/https_server.h"
#include "support/scoped_env.h"

namespace zv::tools {
namespace {

// Linux has no proxy setting of its own beside the variables: without one, both the downloads
// and yt-dlp connect directly, and yt-dlp is handed no option.
TEST(SystemProxy, IsNoneButTheVariables) {
    test::ScopedEnv env;
    test::clear_proxy_variables(env);
    EXPECT_EQ(connection_settings("https://github.com/").proxy.proxy, "");
    EXPECT_EQ(ytdlp_proxy_for("https://youtu.be/x"), std::nullopt);
    env.set("HTTPS_PROXY", "http://127.0.0.1:3128");
    EXPECT_EQ(ytdlp_proxy_for("https://youtu.be/x"), std::nullopt) << "yt-dlp reads the variable";
}

}  // namespace
}  // namespace zv::tools
