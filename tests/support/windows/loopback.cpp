/*
 * Finds a free TCP port by binding a socket to the loopback address and reading back the port the
 * system chose.
 */
#include "support/https_server.h"

#include <winsock2.h>

#include <stdexcept>
#include <string_view>

namespace zv::test {

const std::string_view HTTPS_HOST = "localhost";

int unused_port() {
    // Winsock must be started before the first socket is made; the static does it once, and later
    // calls reuse the result.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    const SOCKET socket_handle = started ? socket(AF_INET, SOCK_STREAM, 0) : INVALID_SOCKET;
    // Zeroed, so the port is 0, which asks bind for a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (socket_handle == INVALID_SOCKET ||
        bind(socket_handle, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(socket_handle, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free port");
    }
    // The port must be released before the caller can bind it.
    closesocket(socket_handle);
    return ntohs(address.sin_port);
}

}  // namespace zv::test
