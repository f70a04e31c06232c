#pragma once
// Reading the process environment in UTF-16, as the system keeps it. Any thread.
#include <optional>
#include <string>

namespace zv::platform::windows {

// The variable's value; empty when it is set to nothing, nothing when it is not set at all.
std::optional<std::wstring> environment_variable(const wchar_t* name);

}  // namespace zv::platform::windows
