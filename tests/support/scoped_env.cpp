/*
 * Each change first saves the variable's present value, or that it was unset, and the destructor
 * puts the saved states back.
 */
#include "support/scoped_env.h"

#include <cstdlib>

#include "support/environment_variable.h"

namespace zv::test {

ScopedEnv::~ScopedEnv() {
    // Newest first: a variable set from A to B and then to C goes back to B and ends at A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        set_environment_variable(it->first, it->second);
    }
}

void ScopedEnv::remember(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

ScopedEnv& ScopedEnv::set(const std::string& name, const std::string& value) {
    remember(name);
    set_environment_variable(name, value);
    return *this;
}

ScopedEnv& ScopedEnv::unset(const std::string& name) {
    remember(name);
    set_environment_variable(name, std::nullopt);
    return *this;
}

}  // namespace zv::test
