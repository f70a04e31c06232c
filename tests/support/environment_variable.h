#pragma once
// Changing this process's environment, with each system's own call.
#include <optional>
#include <string>

namespace zv::test {

// Sets `name` to `value`, or removes it when there is no value. Seen by getenv and by every
// child started afterwards.
void set_environment_variable(const std::string& name, const std::optional<std::string>& value);

// The value of `name` in this process's environment, UTF-8; nothing when it is not set.
std::optional<std::string> environment_variable(const std::string& name);

}  // namespace zv::test
