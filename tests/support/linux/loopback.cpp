/*
 * Gives the loopback address for the tests' servers and finds a TCP port for them by letting the
 * kernel choose one.
 */
#include "support/https_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace zv::test {

const std::string_view HTTPS_HOST = "127.0.0.1";

int unused_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks bind for any free port; getsockname then writes the
    // chosen one here.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free port");
    }
    // Releases the port for the server that is to take it; nothing reserves it from here on.
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace zv::test
