#pragma once
// A session bus of the test's own with the usual session policy but no services to activate, so
// a name nobody owns fails at once.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/process.h"

namespace zv::test {

class PrivateBus {
  public:
    // Starts dbus-daemon listening in `folder`; throws when it cannot.
    explicit PrivateBus(const std::filesystem::path& folder);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

  private:
    std::optional<platform::ChildProcess> daemon_;
    std::string address_;
};

}  // namespace zv::test
