// A download that a proxy, a network's sign-in page or a web page in a list's place stops says
// what happened and what to do, in French, whatever words libcurl and the system use for it.
#include "download/tools/network_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "support/connect_proxy.h"
#include "tools/download_file_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

enum class Proxy { None, Dead, AskPassword, Reset };

TEST_F(DownloadFile, NetworkFailuresNameTheirCauseAndWhatToDo) {
    publish("tool", "data");
    test::write_file(files_ / "portal.html",
                     "<!DOCTYPE html>\n<html><body>Connectez-vous au Wi-Fi</body></html>\n");
    const std::string sign_in =
        "LE R\u00C9SEAU DEMANDE DE SE CONNECTER D'ABORD \u00B7 OUVREZ UNE PAGE DANS LE "
        "NAVIGATEUR, CONNECTEZ-VOUS, PUIS R\u00C9ESSAYEZ";
    struct Case {
        const char* name;
        Proxy proxy;
        std::string list;  // where the checksum list is asked for
        std::string path;  // and the file
        // The message, with "{proxy}" for the proxy's host and port.
        std::string message;
    };
    const Case cases[] = {
        {"dead proxy", Proxy::Dead, "/SUMS", "/files/tool",
         "PROXY {proxy} INJOIGNABLE \u00B7 V\u00C9RIFIEZ QU'IL FONCTIONNE OU RETIREZ-LE DES "
         "R\u00C9GLAGES"},
        {"proxy that resets", Proxy::Reset, "/SUMS", "/files/tool",
         "LE PROXY {proxy} A COUP\u00C9 LA CONNEXION \u00B7 V\u00C9RIFIEZ-LE OU RETIREZ-LE DES "
         "R\u00C9GLAGES"},
        {"proxy asking for a password", Proxy::AskPassword, "/SUMS", "/files/tool",
         "LE PROXY {proxy} DEMANDE UN MOT DE PASSE \u00B7 METTEZ NOM ET MOT DE PASSE DANS SON "
         "ADRESSE"},
        {"sign-in redirect of the list", Proxy::None, "/to-http/SUMS", "/files/tool", sign_in},
        {"sign-in redirect of the file", Proxy::None, "/SUMS", "/to-http/files/tool", sign_in},
        {"web page for the list", Proxy::None, "/portal.html", "/files/tool",
         std::string(WEB_PAGE_INSTEAD_OF_LIST)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv env;
        std::optional<test::ConnectProxy> proxy;
        std::string shown;
        if (c.proxy == Proxy::Dead) {
            const int port = test::unused_port();
            shown = "127.0.0.1:" + std::to_string(port);
            env.set("HTTPS_PROXY", "http://" + shown);
        } else if (c.proxy != Proxy::None) {
            proxy.emplace(c.proxy == Proxy::Reset ? test::ProxyAnswer::Reset
                                                  : test::ProxyAnswer::AskPassword);
            shown = "127.0.0.1:" + std::to_string(proxy->port());
            // A password the proxy refuses is never shown.
            env.set("HTTPS_PROXY", "http://moi:secret@" + shown);
        }
        DownloadRequest what = request(c.path);
        what.checksum_list_url = server_.url(c.list);
        Status result = download_file(what, job_);
        ASSERT_FALSE(result.ok());
        std::string expected = c.message;
        if (const auto at = expected.find("{proxy}"); at != std::string::npos)
            expected.replace(at, 7, shown);
        EXPECT_EQ(result.error(), expected);
        EXPECT_EQ(result.error().find("secret"), std::string::npos);
        EXPECT_FALSE(fs::exists(destination()));
        EXPECT_FALSE(fs::exists(part()));
    }
}

TEST(ProxyShown, NamesHostAndPortOnly) {
    EXPECT_EQ(proxy_shown("http://moi:secret@proxy.local:3128"), "proxy.local:3128");
    EXPECT_EQ(proxy_shown("socks5h://10.0.0.1:1080/"), "10.0.0.1:1080");
    EXPECT_EQ(proxy_shown("proxy:8080"), "proxy:8080");
}

TEST(ProxyShown, NoProxySendsItsHostsDirect) {
    EXPECT_TRUE(bypasses_proxy("https://127.0.0.1:8443/a", "localhost, 127.0.0.1"));
    EXPECT_TRUE(bypasses_proxy("https://dl.example.org/a", ".example.org"));
    EXPECT_TRUE(bypasses_proxy("https://EXAMPLE.org/a", "example.org"));
    EXPECT_TRUE(bypasses_proxy("https://a.b/", "*"));
    EXPECT_FALSE(bypasses_proxy("https://notexample.org/a", "example.org"));
    EXPECT_FALSE(bypasses_proxy("https://example.org/a", ""));
}

}  // namespace
}  // namespace zv::tools
