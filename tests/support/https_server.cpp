#include "support/https_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

namespace zv::test {

HttpsServer::HttpsServer(std::filesystem::path root, std::string_view cert_host)
    : work_("zv-https") {
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            python_path(), std::string(ZV_TEST_SUPPORT_DIR) + "/https_server.py", "--dir",
            work_.path().string(), "--root", root.string(), "--cert-host", std::string(cert_host)},
        // The script runs openssl; the test may have pointed PATH at its own folders.
        std::vector<std::pair<std::string, std::string>>{{"PATH", "/usr/local/bin:/usr/bin:/bin"}});
    port_ = read_port(*process_, "https_server.py");
}

std::string HttpsServer::base_url() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::string HttpsServer::url(std::string_view path) const {
    return base_url() + std::string(path);
}

std::vector<std::string> HttpsServer::requests() const {
    return read_lines(work_ / "requests.log");
}

int read_port(ChildProcess& process, std::string_view what) {
    // Generous: making the certificates under a loaded sanitizer run can take a while.
    while (auto line = process.read_line(std::chrono::seconds(60))) {
        if (line->starts_with("PORT "))
            return std::stoi(line->substr(5));
    }
    throw std::runtime_error(std::string(what) + " did not start");
}

int unused_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

void clear_proxy_variables(ScopedEnv& env) {
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                             "http_proxy", "NO_PROXY", "no_proxy"}) {
        env.unset(name);
    }
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace zv::test
