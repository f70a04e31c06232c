/*
 * Points the data and home folders at a test's own through LOCALAPPDATA and USERPROFILE; each
 * method returns what set returns, so calls can be chained.
 */
#include "support/scoped_env.h"

#include "platform/path_text.h"

namespace zv::test {

ScopedEnv& ScopedEnv::data_home(const std::filesystem::path& folder) {
    return set("LOCALAPPDATA", platform::path_text(folder));
}

ScopedEnv& ScopedEnv::user_home(const std::filesystem::path& home) {
    return set("USERPROFILE", platform::path_text(home));
}

}  // namespace zv::test
