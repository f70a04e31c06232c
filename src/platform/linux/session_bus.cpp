/*
 * Derives the bus address from the environment; a variable that is set but empty counts as unset.
 */
#include "platform/linux/session_bus.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zv::platform {

std::string session_bus_address() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return {};
    const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
    std::error_code error;
    // XDG_RUNTIME_DIR=/run/user/1000 gives "unix:path=/run/user/1000/bus" if a socket is there; a
    // failed lookup counts as no socket.
    return std::filesystem::is_socket(socket, error) ? "unix:path=" + socket.string()
                                                     : std::string();
}

}  // namespace zv::platform
