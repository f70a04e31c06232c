#pragma once
// Sets or unsets environment variables for the lifetime of the object and restores them after.
// Tests in one program run one at a time, so changing the process environment is safe there.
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

private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace zv::test
