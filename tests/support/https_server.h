#pragma once
// The test HTTPS server (https_server.py) on 127.0.0.1 with a port from the system and a
// certificate authority of its own. See the script for the query parameters that make a
// response misbehave. Its links name it as HTTPS_HOST, which its certificate names too.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::test {

// A helper script of this folder that listens on a port of 127.0.0.1.
struct HelperScript {
    platform::ChildProcess process;
    int port = 0;
};
// Starts `script` with Debian's Python and waits for the line "PORT <n>" it prints once it
// listens; throws when it does not come. The script's PATH is the system's, whatever the test
// has done to its own.
HelperScript start_helper_script(const std::string& script, std::vector<std::string> arguments);

// How links name the server: "127.0.0.1" on Linux; "localhost" on Windows, whose TLS library
// matches a certificate's host names only, never its IP addresses.
extern const std::string_view HTTPS_HOST;

class HttpsServer {
  public:
    // Serves the files under `root`. The certificate names `cert_host` (an IP address or a host
    // name); the clients connect to HTTPS_HOST, so any other name makes a wrong-host certificate.
    explicit HttpsServer(std::filesystem::path root, std::string_view cert_host = HTTPS_HOST);

    std::string base_url() const;                  // "https://" HTTPS_HOST ":<port>"
    std::string url(std::string_view path) const;  // base_url() + path
    int port() const { return server_.port; }
    std::filesystem::path ca_file() const { return work_ / "ca.pem"; }
    // Every request line received so far, such as "GET /a/b?length=none".
    std::vector<std::string> requests() const;

  private:
    TempDir work_;
    HelperScript server_;
};

// A TCP port on 127.0.0.1 that nothing listens on (taken from the system, then released).
int unused_port();

// Unsets every proxy variable, so that requests to the test servers go straight to them.
void clear_proxy_variables(ScopedEnv& env);

// The lines of a text file, without line feeds.
std::vector<std::string> read_lines(const std::filesystem::path& path);

}  // namespace zv::test
