/*
 * Sorts the errno values of failed socket calls into a few kinds of fault; a value not listed, 0
 * included, gives None.
 */
#include "platform/socket_fault.h"

#include <cerrno>

namespace zv::platform {

SocketFault socket_fault(long os_error) {
    switch (os_error) {
        case ECONNREFUSED:
            return SocketFault::Refused;
        case ECONNRESET:
        case ECONNABORTED:
        case ENETRESET:
        case EPIPE:
            return SocketFault::Lost;
        case ETIMEDOUT:
            return SocketFault::TimedOut;
        default:
            return SocketFault::None;
    }
}

}  // namespace zv::platform
