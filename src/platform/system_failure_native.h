#pragma once
// The system's half of system_failure.h: what its own error numbers mean. Each system's
// system_failure.cpp defines the native_ functions; the shared one defines the errno ones.
#include "platform/system_failure.h"

namespace zv::platform {

SystemFailure errno_failure(int value);
bool errno_held_for_a_moment(int value);

// A number of the system category: errno values on Linux, Windows error codes on Windows.
SystemFailure native_failure(int value);
bool native_held_for_a_moment(int value);
std::string native_words(int value);

}  // namespace zv::platform
