#pragma once
// Where the browsers whose cookies yt-dlp reads keep their profiles: which of them has one for
// the current user. The folders differ per system; the browsers are named as yt-dlp's
// "--cookies-from-browser" names them.
#include <string_view>

namespace zv::platform {

// Any thread; reads the environment afresh and creates nothing. True when `browser` ("firefox",
// "chromium", "chrome", "brave", "edge", "opera" or "vivaldi") has a profile with a cookie
// database in one of the folders yt-dlp looks in:
// - Firefox: a "cookies.sqlite" in a profile folder (directly, one level down, or under
//   "Profiles/") of XDG_CONFIG_HOME/mozilla/firefox, ~/.mozilla/firefox, the Flatpak and the
//   Snap folders;
// - the Chromium family: a "Cookies" file in a profile ("Default", "Profile N", or their
//   "Network" folder) of the browser's folder under XDG_CONFIG_HOME (~/.config): chromium,
//   google-chrome, BraveSoftware/Brave-Browser, microsoft-edge, opera, vivaldi.
// False for any other name.
//
// The Windows implementation looks in the same browsers' folders there: Firefox under
// %APPDATA%\Mozilla\Firefox\Profiles (and the Store build's
// %LOCALAPPDATA%\Packages\Mozilla.Firefox_n80bbvh6b1yt2\LocalCache\Roaming\Mozilla\Firefox\Profiles),
// the Chromium family under %LOCALAPPDATA% (Chromium\User Data, Google\Chrome\User Data,
// BraveSoftware\Brave-Browser\User Data, Microsoft\Edge\User Data, Vivaldi\User Data) and
// Opera under %APPDATA%\Opera Software\Opera Stable.
bool has_cookie_profile(std::string_view browser);

// Any thread. Whether yt-dlp can read `browser`'s cookies on this system. On Linux every browser
// above. On Windows Firefox only: the Chromium family keeps its cookie database locked while the
// browser runs, and Chrome, Edge and Brave encrypt the cookies with a key bound to the browser
// itself ("app-bound encryption") that no other program can obtain.
bool cookies_readable(std::string_view browser);

}  // namespace zv::platform
