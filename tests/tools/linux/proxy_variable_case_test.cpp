// Linux keeps NO_PROXY and no_proxy apart (Windows has one variable for both spellings): the
// capitals come first, even empty.
#include <gtest/gtest.h>

#include "download/tools/proxy_environment.h"
#include "support/scoped_env.h"

namespace zv::tools {
namespace {

TEST(ProxyFromEnvironment, NoProxyInCapitalsComesBeforeTheSmallLetters) {
    struct Case {
        const char* upper;
        std::string no_proxy;
    };
    for (const Case& c : {Case{"a.example,127.0.0.1", "a.example,127.0.0.1"}, Case{"", ""}}) {
        test::ScopedEnv env;
        env.set("NO_PROXY", c.upper).set("no_proxy", "b.example");
        EXPECT_EQ(proxy_from_environment().no_proxy, c.no_proxy) << c.upper;
    }
}

}  // namespace
}  // namespace zv::tools
