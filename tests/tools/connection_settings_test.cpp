#include <curl/curl.h>
#include <gtest/gtest.h>

#include "download/tools/https_client.h"
#include "support/https_server.h"
#include "support/scoped_env.h"

namespace zv::tools {
namespace {

// A revocation list that cannot be reached is no refusal (Windows' TLS library is the one that
// checks; Wine's checks nothing, so only the option itself can be seen here).
TEST(ConnectionSettings, ChecksRevocationOnlyAsFarAsItCan) {
    const long options = connection_settings("https://github.com/").ssl_options;
    EXPECT_EQ(options & CURLSSLOPT_REVOKE_BEST_EFFORT, CURLSSLOPT_REVOKE_BEST_EFFORT);
    EXPECT_EQ(options & CURLSSLOPT_NO_REVOKE, 0) << "revocation is still checked";
}

TEST(ConnectionSettings, TakesTheProxyVariables) {
    test::ScopedEnv env;
    test::clear_proxy_variables(env);
    env.set("https_proxy", "http://127.0.0.1:3128").set("NO_PROXY", "localhost");
    const ConnectionSettings settings = connection_settings("https://github.com/");
    EXPECT_EQ(settings.proxy.proxy, "http://127.0.0.1:3128");
    EXPECT_EQ(settings.proxy.no_proxy, "localhost");
}

}  // namespace
}  // namespace zv::tools
