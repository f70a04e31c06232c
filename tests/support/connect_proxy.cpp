/*
 * Runs the proxy script with a log in a private temporary folder; both queries reread that log
 * from the start and filter it by line prefix, so no state is kept between calls.
 */
#include "support/connect_proxy.h"

#include <thread>

#include "support/https_server.h"

namespace zv::test {

namespace {

// For Tunnel no answer option is passed, which leaves the script to its default.
std::vector<std::string> proxy_arguments(const std::string& log, ProxyAnswer answer) {
    std::vector<std::string> arguments{"--log", log};
    if (answer != ProxyAnswer::Tunnel) {
        arguments.emplace_back("--answer");
        arguments.emplace_back(answer == ProxyAnswer::AskPassword ? "407" : "reset");
    }
    return arguments;
}

}  // namespace

// The folder is declared before the script, so it exists when the log path is built from it and is
// destroyed after the script.
ConnectProxy::ConnectProxy(ProxyAnswer answer)
    : work_("zv-proxy"),
      proxy_("connect_proxy.py", proxy_arguments(helper_path(work_ / "tunnels.log"), answer)) {}

std::string ConnectProxy::address() const {
    return "http://127.0.0.1:" + std::to_string(proxy_.port());
}

std::vector<std::string> ConnectProxy::opened() const {
    std::vector<std::string> targets;
    for (const std::string& line : read_lines(work_ / "tunnels.log")) {
        if (line.starts_with("OPEN "))
            targets.push_back(line.substr(5));
    }
    return targets;
}

std::vector<std::string> ConnectProxy::tunnels(size_t count,
                                               std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        std::vector<std::string> lines;
        for (std::string& line : read_lines(work_ / "tunnels.log")) {
            if (line.starts_with("CONNECT "))
                lines.push_back(std::move(line));
        }
        // The log is read before the clock is checked, so a zero timeout still gets one look; on
        // timeout the result may hold fewer than `count` lines.
        if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace zv::test
