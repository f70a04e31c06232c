/*
 * Starts media_server.py on a folder and builds the links to it. The gate is a file: the script
 * gets its path at the start, and open_gate() creates it.
 */
#include "support/media_server.h"

#include <cctype>
#include <cstdio>

namespace zv::test {

MediaServer::MediaServer(const std::filesystem::path& root, std::size_t held_allowance, int port)
    : server_("media_server.py",
              {helper_path(root), "--gate", helper_path(gate_ / "open"), "--allowance",
               std::to_string(held_allowance), "--port", std::to_string(port)}) {}

void MediaServer::open_gate() {
    write_file(gate_ / "open", "");
}

std::string MediaServer::url(std::string_view path) const {
    std::string text = "http://127.0.0.1:" + std::to_string(server_.port()) + "/";
    // Unsigned, since std::isalnum is undefined for the negative values a plain char can have.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            text += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the terminating null: a blank becomes "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            text += escaped;
        }
    }
    return text;
}

}  // namespace zv::test
