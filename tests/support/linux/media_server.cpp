/*
 * Runs a Python media server over a folder for as long as the object lives. The constructor blocks
 * until the server prints its port, and url() builds addresses from that port, so they can be
 * requested as soon as construction succeeds.
 */
#include "support/linux/media_server.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/child_output.h"

namespace zv::test {
namespace {

platform::ChildProcess start_server(const std::filesystem::path& root) {
    auto server = platform::ChildProcess::start(
        platform::Command{"/usr/bin/python3",
                          {std::string(ZV_TEST_SUPPORT_DIR) + "/media_server.py", root.string()},
                          {}});
    if (!server)
        throw std::runtime_error("cannot start the media server: " + server.error());
    return std::move(server).value();
}

}  // namespace

MediaServer::MediaServer(const std::filesystem::path& root) : server_(start_server(root)) {
    platform::FileDescriptor out = server_.take_stdout();
    // Empty or non-numeric output becomes 0 in atoi, which the check below rejects along with a
    // port of 0.
    port_ = std::atoi(read_line(out).c_str());
    if (port_ <= 0)
        throw std::runtime_error("the media server did not report its port");
}

MediaServer::~MediaServer() {
    (void)server_.stop(std::chrono::milliseconds(500));
}

std::string MediaServer::url(std::string_view path) const {
    std::string text = "http://127.0.0.1:" + std::to_string(port_) + "/";
    // Unsigned because isalnum is undefined for negative values, and so that a byte above 127
    // prints as two hex digits: "a b.mp4" becomes "a%20b.mp4".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            text += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            text += escaped;
        }
    }
    return text;
}

}  // namespace zv::test
