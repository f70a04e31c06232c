#include "support/environment_variable.h"

#include <cstdlib>

namespace zv::test {

// _putenv_s changes the C runtime's copy, which getenv reads, and the process environment that
// CreateProcess hands on; an empty value removes the variable.
void set_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    _putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace zv::test
