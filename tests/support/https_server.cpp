/*
 * Runs the server script on a temporary folder that both sides use: the authority's file and the
 * request log are found there. The members are built in order, as the folder must exist before the
 * script is given its path.
 */
#include "support/https_server.h"

#include <fstream>

namespace zv::test {

HttpsServer::HttpsServer(std::filesystem::path root, std::string_view cert_host)
    : work_("zv-https"),
      server_("https_server.py", {"--dir", helper_path(work_.path()), "--root", helper_path(root),
                                  "--cert-host", std::string(cert_host)}),
      authority_(ca_file()) {}

std::string HttpsServer::base_url() const {
    return "https://" + std::string(HTTPS_HOST) + ":" + std::to_string(server_.port());
}

std::string HttpsServer::url(std::string_view path) const {
    return base_url() + std::string(path);
}

std::vector<std::string> HttpsServer::requests() const {
    return read_lines(work_ / "requests.log");
}

// Both spellings go, as Linux tells them apart and clients differ in which they read.
void clear_proxy_variables(ScopedEnv& env) {
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                             "http_proxy", "NO_PROXY", "no_proxy"}) {
        env.unset(name);
    }
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    // A file that cannot be opened gives no lines.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace zv::test
