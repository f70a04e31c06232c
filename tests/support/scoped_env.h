#pragma once
// Sets or unsets environment variables for the lifetime of the object and restores them after.
// Tests in one program run one at a time, so changing the process environment is safe there.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zv::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    ScopedEnv& set(const std::string& name, const std::string& value);
    ScopedEnv& unset(const std::string& name);

    // Makes `folder` the one the system names for per-user program data, so the program's data
    // folder is `folder`/ZovezaVorarovero (XDG_DATA_HOME on Linux, LOCALAPPDATA on Windows).
    ScopedEnv& data_home(const std::filesystem::path& folder);
    // Makes `home` the user's home folder, with no download folder recorded elsewhere, so the
    // default download folder is `home`/Downloads (HOME on Linux, with a configuration folder
    // inside it that holds no user-dirs.dirs; USERPROFILE on Windows).
    ScopedEnv& user_home(const std::filesystem::path& home);

private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace zv::test
