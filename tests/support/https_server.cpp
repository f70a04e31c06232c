#include "support/https_server.h"

#include "support/child_output.h"

#include <fstream>
#include <stdexcept>

namespace zv::test {

HttpsServer::HttpsServer(std::filesystem::path root, std::string_view cert_host)
    : work_("zv-https"),
      server_(start_helper_script("https_server.py",
                                  {"--dir", work_.path().string(), "--root", root.string(),
                                   "--cert-host", std::string(cert_host)})) {}

std::string HttpsServer::base_url() const {
    return "https://" + std::string(HTTPS_HOST) + ":" + std::to_string(server_.port);
}

std::string HttpsServer::url(std::string_view path) const {
    return base_url() + std::string(path);
}

std::vector<std::string> HttpsServer::requests() const {
    return read_lines(work_ / "requests.log");
}

HelperScript start_helper_script(const std::string& script, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::string(ZV_TEST_SUPPORT_DIR) + "/" + script);
    auto process = platform::ChildProcess::start(
        {"/usr/bin/python3", std::move(arguments), {{"PATH", "/usr/local/bin:/usr/bin:/bin"}}});
    if (!process)
        throw std::runtime_error("cannot start " + script + ": " + process.error());
    // The script prints nothing before its port; it ends (closing the pipe) if it fails.
    const platform::FileDescriptor output = process.value().take_stdout();
    const std::string line = read_line(output);
    if (!line.starts_with("PORT "))
        throw std::runtime_error(script + " did not start");
    return {std::move(process).value(), std::stoi(line.substr(5))};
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
