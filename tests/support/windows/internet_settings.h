#pragma once
// The user's proxy setting, as Windows' settings page leaves it for WinHTTP to read, changed for
// the lifetime of the object and restored after.
#include <string>
#include <utility>

namespace zv::test {

struct InternetSettings {
    bool detect = false;     // "Automatically detect settings"
    std::string script_url;  // "Use setup script"; empty: none
    std::string proxy;       // "Use a proxy server"; empty: none
    std::string bypass;      // its exceptions, as the setting's text holds them
};

// A manual proxy with its exceptions, and a setup script with the manual proxy it falls back to.
inline InternetSettings manual_proxy(std::string proxy, std::string bypass = {}) {
    return {false, {}, std::move(proxy), std::move(bypass)};
}
inline InternetSettings setup_script(std::string url, std::string proxy = {}) {
    return {false, std::move(url), std::move(proxy), {}};
}

// Makes `settings` the current user's connection settings (the binary record that
// WinHttpGetIEProxyConfigForCurrentUser reads) for this process only: the user's registry is
// swapped, for the process, for a key of its own that holds nothing else, so the test programs
// that run beside it never see the setting. Everything else of the user's registry is hidden
// meanwhile, the user's certificate stores among it. Tests in one program run one at a time.
// Throws when the registry refuses.
class ScopedInternetSettings {
  public:
    explicit ScopedInternetSettings(const InternetSettings& settings);
    ~ScopedInternetSettings();
    ScopedInternetSettings(const ScopedInternetSettings&) = delete;
    ScopedInternetSettings& operator=(const ScopedInternetSettings&) = delete;

  private:
    std::wstring own_key_;  // under the user's real registry
};

}  // namespace zv::test
