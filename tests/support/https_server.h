#pragma once
// The test HTTPS server (https_server.py) on 127.0.0.1 with a port from the system and a
// certificate authority of its own. See the script for the query parameters that make a
// response misbehave. Its links name it as HTTPS_HOST, which its certificate names too.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/helper_script.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/trusted_authority.h"

namespace zv::test {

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
    int port() const { return server_.port(); }
    // The server's authority, a PEM file.
    std::filesystem::path ca_file() const { return work_ / "ca.pem"; }
    // What a client is given to trust this server by, as the program's clients are on this
    // system: the authority's file on Linux; none on Windows, where the authority is in the
    // user's Root store while the server runs.
    std::filesystem::path client_ca_file() const { return authority_.client_file(); }
    // Every request line received so far, such as "GET /a/b?length=none".
    std::vector<std::string> requests() const;

  private:
    TempDir work_;
    HelperScript server_;
    TrustedAuthority authority_;
};

// A TCP port on 127.0.0.1 that nothing listens on (taken from the system, then released).
int unused_port();

// Unsets every proxy variable, so that requests to the test servers go straight to them.
void clear_proxy_variables(ScopedEnv& env);

// The lines of a text file, without line feeds.
std::vector<std::string> read_lines(const std::filesystem::path& path);

}  // namespace zv::test
