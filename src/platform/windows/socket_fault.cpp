/*
 * Sorts Winsock error codes into kinds of connection fault; a code not listed here, zero included,
 * gives SocketFault::None.
 */
#include "platform/socket_fault.h"

#include <winsock2.h>

namespace zv::platform {

SocketFault socket_fault(long os_error) {
    switch (os_error) {
        case WSAECONNREFUSED:
            return SocketFault::Refused;
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case WSAENETRESET:
            return SocketFault::Lost;
        case WSAETIMEDOUT:
            return SocketFault::TimedOut;
        default:
            return SocketFault::None;
    }
}

}  // namespace zv::platform
