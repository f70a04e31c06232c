// The user's proxy setting read as WinHTTP reads it, from the record Windows' settings page
// writes: the manual proxy with its exceptions, and a setup script that WinHTTP fetches and runs.
#include "platform/system_proxy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/media_server.h"
#include "support/temp_dir.h"
#include "support/windows/internet_settings.h"

namespace zv::platform {
namespace {

struct Case {
    test::InternetSettings settings;
    std::string url;
    std::optional<std::string> proxy;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.proxy + " | " + c.settings.bypass + " | " + c.url);
        const test::ScopedInternetSettings set(c.settings);
        EXPECT_EQ(system_proxy_for(c.url), c.proxy);
    }
}

TEST(SystemProxy, TakesTheManualProxyUnlessTheHostIsAnException) {
    const std::string a = "https://github.com/yt-dlp/yt-dlp/releases";
    expect_cases({
        {{}, a, std::nullopt},
        {test::manual_proxy("127.0.0.1:3128"), a, "http://127.0.0.1:3128"},
        // WinHTTP's own port for a proxy that names none.
        {test::manual_proxy("proxy.corp"), a, "http://proxy.corp:80"},
        {test::manual_proxy("http://proxy.corp:8080/"), a, "http://proxy.corp:8080"},
        {test::manual_proxy("[::1]:3128"), a, "http://[::1]:3128"},
        // One proxy for each scheme: a scheme the list leaves out goes direct.
        {test::manual_proxy("http=web:1;https=tls:2"), a, "http://tls:2"},
        {test::manual_proxy("http=web:1;https=tls:2"), "http://example.com/", "http://web:1"},
        {test::manual_proxy("ftp=f:21 http=web:1"), a, ""},
        {test::manual_proxy("socks=s:1080"), a, ""},
        {test::manual_proxy("https=tls:2;all:3"), "http://example.com/", "http://all:3"},
        {test::manual_proxy("p:1", "<local>"), "https://intranet/x", ""},
        {test::manual_proxy("p:1", "<local>"), a, "http://p:1"},
        {test::manual_proxy("p:1", "*.example.com;GITHUB.COM"), a, ""},
        {test::manual_proxy("p:1", "*.example.com"), "https://dl.example.com/f", ""},
        {test::manual_proxy("p:1", "*.example.com"), "https://example.com/f", "http://p:1"},
        {test::manual_proxy("p:1", "10.*; 192.168.1.*"), "https://10.2.3.4/f", ""},
        {test::manual_proxy("p:1", "https://*.corp:8443"), "https://a.corp:8443/f", ""},
        {test::manual_proxy("p:1", "https://*.corp:8443"), "https://a.corp/f", "http://p:1"},
        {test::manual_proxy("p:1", "http://*.corp"), "https://a.corp/f", "http://p:1"},
    });
}

// WinHTTP fetches the script from the plain test server and runs it for each link: a proxy for
// one host, a direct connection for the others.
TEST(SystemProxy, RunsTheSetupScriptForTheLink) {
    const test::TempDir files("zv-script");
    test::write_file(files / "proxy.pac",
                     "function FindProxyForURL(url, host) {\n"
                     "  if (shExpMatch(host, \"*.youtube.com\"))\n"
                     "    return \"PROXY 127.0.0.1:3128; DIRECT\";\n"
                     "  return \"DIRECT\";\n"
                     "}\n");
    const test::MediaServer server(files.path());
    const std::string script = server.url("proxy.pac");
    const std::string missing = server.url("missing.pac");
    const std::string video = "https://www.youtube.com/watch?v=x";
    expect_cases({
        {test::setup_script(script), video, "http://127.0.0.1:3128"},
        {test::setup_script(script), "https://github.com/", ""},
        // The script decides, whatever the manual setting says.
        {test::setup_script(script, "p:1"), "https://github.com/", ""},
        // A script that cannot be had leaves the manual setting to apply.
        {test::setup_script(missing, "p:1"), video, "http://p:1"},
        {test::setup_script(missing), video, std::nullopt},
    });
}

}  // namespace
}  // namespace zv::platform
