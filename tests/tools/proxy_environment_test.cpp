/*
 * Checks which proxy is picked from the environment and which strings count as one. The first test
 * sets the variables of one case at a time and compares the settings that proxy_from_environment()
 * returns; the second hands strings straight to is_usable_proxy(). The two belong together: a
 * value that the second refuses, such as an ftp address, makes the search in the first move on to
 * the next variable.
 */
#include "download/tools/proxy_environment.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace zv::tools {
namespace {

// Every variable the cases set must be listed here, since the loop clears these names to keep the
// machine's own proxy settings out.
constexpr const char* kVariables[] = {"ALL_PROXY",  "all_proxy",  "HTTPS_PROXY", "https_proxy",
                                      "HTTP_PROXY", "http_proxy", "NO_PROXY",    "no_proxy"};

TEST(ProxyFromEnvironment, TakesTheFirstUsableVariableInItsOrder) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> set;
        std::string proxy, no_proxy;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{{"http_proxy", "p6:1"},
          {"HTTP_PROXY", "p5:1"},
          {"https_proxy", "p4:1"},
          {"HTTPS_PROXY", "p3:1"},
          {"all_proxy", "p2:1"},
          {"ALL_PROXY", "p1:1"}},
         "p1:1",
         ""},
        {{{"http_proxy", "p6:1"}, {"HTTPS_PROXY", "p3:1"}, {"all_proxy", "p2:1"}}, "p2:1", ""},
        {{{"http_proxy", "http://p6:8080/"}}, "http://p6:8080/", ""},
        // Unusable values are passed over, not taken as "no proxy".
        {{{"ALL_PROXY", ""},
          {"all_proxy", "ftp://p2:1"},
          {"HTTPS_PROXY", "p3:port"},
          {"https_proxy", "http://"},
          {"HTTP_PROXY", "socks5h://user:pw@p5:1080"}},
         "socks5h://user:pw@p5:1080",
         ""},
        {{{"https_proxy", "[::1]:3128"}, {"NO_PROXY", "a.example,127.0.0.1"}},
         "[::1]:3128",
         "a.example,127.0.0.1"},
        {{{"no_proxy", "b.example"}}, "", "b.example"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv env;
        for (const char* name : kVariables)
            env.unset(name);
        // The pairs are set in the order written, so in the second case the expected winner,
        // ALL_PROXY, is set last.
        for (const auto& [name, value] : c.set)
            env.set(name, value);
        const ProxySettings settings = proxy_from_environment();
        EXPECT_EQ(settings.proxy, c.proxy) << ::testing::PrintToString(c.set);
        EXPECT_EQ(settings.no_proxy, c.no_proxy) << ::testing::PrintToString(c.set);
    }
}

TEST(IsUsableProxy, WantsAHostAndAKnownScheme) {
    for (const char* good : {"proxy", "proxy:3128", "http://proxy", "HTTPS://proxy:443",
                             "socks4a://p:1", "http://u:p@proxy:8080/", "[::1]", "[::1]:80"}) {
        EXPECT_TRUE(is_usable_proxy(good)) << good;
    }
    // Near misses of the good values: a port that is missing or not all digits, a bracket left
    // open or followed by something other than a port, a user without a host.
    for (const char* bad : {"", "http://", "ftp://proxy", "proxy:", "proxy:80x", "[::1", "[::1]x",
                            "u@", "pro xy", ":8080"}) {
        EXPECT_FALSE(is_usable_proxy(bad)) << bad;
    }
}

}  // namespace
}  // namespace zv::tools
