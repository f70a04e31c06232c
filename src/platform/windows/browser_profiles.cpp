/*
 * Tells whether a named browser has left a cookie store for this user, and separately whether that
 * browser's cookies can be read. The name picks a folder below APPDATA or LOCALAPPDATA, both taken
 * from the environment at each call, and the check then looks for cookie files there. The two
 * answers are independent: a browser found here may still count as unreadable.
 */
#include "platform/browser_profiles.h"

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/profile_folders.h"
#include "platform/windows/environment.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// The folder a variable names; empty when it is unset or empty, so nothing is found under it.
fs::path folder_of(const wchar_t* variable) {
    const std::optional<std::wstring> value = windows::environment_variable(variable);
    return value && !value->empty() ? fs::path(*value) : fs::path();
}

bool firefox_has_cookies() {
    const fs::path app_data = folder_of(L"APPDATA");
    const fs::path local = folder_of(L"LOCALAPPDATA");
    // The second place is where Windows redirects the roaming data of the packaged Firefox. An
    // unset variable only empties its own entry.
    return firefox_profile_has_cookies({
        app_data.empty() ? fs::path() : app_data / L"Mozilla" / L"Firefox" / L"Profiles",
        local.empty() ? fs::path()
                      : local / L"Packages" / L"Mozilla.Firefox_n80bbvh6b1yt2" / L"LocalCache" /
                            L"Roaming" / L"Mozilla" / L"Firefox" / L"Profiles",
    });
}

}  // namespace

bool has_cookie_profile(std::string_view browser) {
    if (browser == "firefox")
        return firefox_has_cookies();
    const fs::path local = folder_of(L"LOCALAPPDATA");
    const fs::path app_data = folder_of(L"APPDATA");
    if (browser == "opera") {
        // Opera keeps its one profile's files in the folder itself.
        const fs::path stable =
            app_data.empty() ? fs::path() : app_data / L"Opera Software" / L"Opera Stable";
        // The cookie file may lie in the profile itself or in its Network subfolder; either one is
        // enough.
        return is_existing_file(stable / L"Cookies") ||
               is_existing_file(stable / L"Network" / L"Cookies");
    }
    constexpr std::array<std::pair<std::string_view, const wchar_t*>, 5> kFolders = {{
        {"chromium", L"Chromium\\User Data"},
        {"chrome", L"Google\\Chrome\\User Data"},
        {"brave", L"BraveSoftware\\Brave-Browser\\User Data"},
        {"edge", L"Microsoft\\Edge\\User Data"},
        {"vivaldi", L"Vivaldi\\User Data"},
    }};
    // Names match exactly, case included, and an unknown one falls through to false.
    for (const auto& [name, folder] : kFolders) {
        if (browser == name)
            return !local.empty() && chromium_profile_has_cookies(local / folder);
    }
    return false;
}

bool cookies_readable(std::string_view browser) {
    return browser == "firefox";
}

}  // namespace zv::platform
