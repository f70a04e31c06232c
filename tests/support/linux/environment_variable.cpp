/*
 * Sets, removes and reads variables of this process, keeping an unset one (nullopt) apart from an
 * empty one.
 */
#include "support/environment_variable.h"

#include <cstdlib>

namespace zv::test {

void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::optional<std::string> environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    // Copied because a later setenv or unsetenv may invalidate the pointer.
    return std::string(value);
}

}  // namespace zv::test
