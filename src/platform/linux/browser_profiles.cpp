#include "platform/browser_profiles.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

fs::path home() {
    const char* value = std::getenv("HOME");
    return value != nullptr ? fs::path(value) : fs::path();
}

fs::path config_home() {
    const char* value = std::getenv("XDG_CONFIG_HOME");
    if (value != nullptr && *value != '\0')
        return value;
    return home() / ".config";
}

bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The folders right under `root` (none when it cannot be read).
std::vector<fs::path> folders_in(const fs::path& root) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind))
            folders.push_back(it->path());
    }
    return folders;
}

bool firefox_has_cookies() {
    const fs::path roots[] = {
        config_home() / "mozilla/firefox",
        home() / ".mozilla/firefox",
        home() / ".var/app/org.mozilla.firefox/config/mozilla/firefox",
        home() / ".var/app/org.mozilla.firefox/.mozilla/firefox",
        home() / "snap/firefox/common/.mozilla/firefox",
    };
    for (const fs::path& root : roots) {
        if (is_file(root / "cookies.sqlite"))
            return true;
        for (const fs::path& base : {root, root / "Profiles"}) {
            for (const fs::path& profile : folders_in(base)) {
                if (is_file(profile / "cookies.sqlite"))
                    return true;
            }
        }
    }
    return false;
}

bool chromium_has_cookies(const fs::path& browser_dir) {
    for (const fs::path& profile : folders_in(browser_dir)) {
        if (is_file(profile / "Cookies") || is_file(profile / "Network/Cookies"))
            return true;
    }
    return false;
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
    for (const auto& [name, folder] : kFolders) {
        if (name == browser)
            return chromium_has_cookies(config_home() / folder);
    }
    return false;
}

}  // namespace zv::platform
