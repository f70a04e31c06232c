#pragma once
// Where the user's session bus is, for the few callers that reach it themselves.
#include <string>

namespace zv::platform {

// Any thread. The session bus's address: the variable, or the user's bus in the runtime folder;
// empty when there is neither. Never "autolaunch:", which would start a bus for a program that
// only wanted a dialog or a screen reader's bus.
std::string session_bus_address();

}  // namespace zv::platform
