/*
 * Points HOME and the XDG variables at a test's folders, returning the ScopedEnv so that calls can
 * be chained.
 */
#include "support/scoped_env.h"

namespace zv::test {

ScopedEnv& ScopedEnv::data_home(const std::filesystem::path& folder) {
    return set("XDG_DATA_HOME", folder.string());
}

ScopedEnv& ScopedEnv::user_home(const std::filesystem::path& home) {
    return set("HOME", home.string()).set("XDG_CONFIG_HOME", (home / ".config").string());
}

}  // namespace zv::test
