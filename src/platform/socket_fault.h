#pragma once
// What a socket's error number says happened to a connection, in the same words on every system:
// Linux reports a reset as ECONNRESET, Windows as WSAECONNRESET, and both come to the program
// through libcurl's CURLINFO_OS_ERRNO. Pure; any thread.

namespace zv::platform {

enum class SocketFault {
    None,      // no error number, or one that says nothing of the connection
    Refused,   // nobody listens where the connection was to go
    Lost,      // the other end reset or dropped a connection that was up
    TimedOut,  // the other end never answered
};

SocketFault socket_fault(long os_error);

}  // namespace zv::platform
