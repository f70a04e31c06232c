// The setup's downloads through the proxy the user's Internet settings name, when no proxy
// variable is set: the setting Windows' settings page writes, read back by WinHTTP.
#include <gtest/gtest.h>

#include "download/tools/https_client.h"
#include "support/connect_proxy.h"
#include "support/windows/internet_settings.h"
#include "tools/download_file_fixture.h"

namespace zv::tools {
namespace {

class DownloadThroughSystemProxy : public DownloadFile {
  protected:
    test::ConnectProxy proxy_;
    // The CONNECT proxy as the settings page writes it: host and port, no scheme.
    std::string setting() const { return proxy_.address().substr(std::string("http://").size()); }
};

TEST_F(DownloadThroughSystemProxy, GoesThroughTheProxyOfTheSettings) {
    publish("tool", "data");
    const test::ScopedInternetSettings settings(test::manual_proxy(setting()));
    const DownloadRequest what = request("/files/tool");
    EXPECT_EQ(connection_settings(what.url).proxy.proxy, proxy_.address());
    Status result = download_file(what, job_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(test::read_file(destination()), "data");
    const std::string server = std::string(test::HTTPS_HOST) + ":" + std::to_string(server_.port());
    EXPECT_EQ(proxy_.opened(), (std::vector<std::string>{server, server}))
        << "the list and the file came through the proxy";
}

TEST_F(DownloadThroughSystemProxy, LeavesTheSettingsToAProxyVariableAndToTheExceptions) {
    publish("tool", "data");
    const std::string nowhere = "127.0.0.1:" + std::to_string(test::unused_port());
    struct Case {
        test::InternetSettings settings;
        std::string variable;  // HTTPS_PROXY
    };
    const Case cases[] = {
        {test::manual_proxy(nowhere), proxy_.address()},
        {test::manual_proxy(nowhere, std::string(test::HTTPS_HOST)), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const test::ScopedInternetSettings settings(c.settings);
        env_.set("HTTPS_PROXY", c.variable);
        Status result = download_file(request("/files/tool"), job_);
        ASSERT_TRUE(result.ok()) << result.error();
    }
    EXPECT_EQ(proxy_.opened().size(), 2u) << "the variable's proxy took the first case";
}

}  // namespace
}  // namespace zv::tools
