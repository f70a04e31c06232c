/*
 * Tells whether a named browser has a profile with cookies, by turning the name into folders under
 * the user's home or configuration directory. Firefox has several candidate folders, the Chromium
 * family one per browser, and the helpers from profile_folders.h examine them. The environment is
 * read anew at each lookup, so no state is kept.
 */
#include "platform/browser_profiles.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/profile_folders.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

fs::path home() {
    const char* value = std::getenv("HOME");
    return value != nullptr ? fs::path(value) : fs::path();
}

fs::path config_home() {
    const char* value = std::getenv("XDG_CONFIG_HOME");
    // An empty value counts as unset, as the XDG base directory specification asks.
    if (value != nullptr && *value != '\0')
        return value;
    return home() / ".config";
}

bool firefox_has_cookies() {
    return firefox_profile_has_cookies({
        config_home() / "mozilla/firefox",
        home() / ".mozilla/firefox",
        home() / ".var/app/org.mozilla.firefox/config/mozilla/firefox",
        home() / ".var/app/org.mozilla.firefox/.mozilla/firefox",
        home() / "snap/firefox/common/.mozilla/firefox",
    });
}

}  // namespace

bool has_cookie_profile(std::string_view browser) {
    if (browser == "firefox")
        return firefox_has_cookies();
    constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kFolders = {{
        {"chromium", "chromium"},
        {"chrome", "google-chrome"},
        {"brave", "BraveSoftware/Brave-Browser"},
        {"edge", "microsoft-edge"},
        {"opera", "opera"},
        {"vivaldi", "vivaldi"},
    }};
    // Names match exactly: with HOME=/home/u and no XDG_CONFIG_HOME, "brave" gives
    // /home/u/.config/BraveSoftware/Brave-Browser. Unlisted names answer false.
    for (const auto& [name, folder] : kFolders) {
        if (name == browser)
            return chromium_profile_has_cookies(config_home() / folder);
    }
    return false;
}

bool cookies_readable(std::string_view) {
    return true;
}

}  // namespace zv::platform
