#pragma once
// The browser whose cookies the user chose to hand to yt-dlp, remembered for later jobs in
// cookies-browser.txt in the data folder, beside config.txt and under the same check: a choice
// that someone else could have written is not the user's. config.txt keeps its two settings only.
#include <optional>
#include <string>
#include <string_view>

namespace zv::settings {

// Any thread. The name as saved (yt-dlp's name of the browser, without its line feed); nothing
// when there is none or the data folder fails its check (see trusted_data_dir). The caller
// judges whether the name is one it knows.
std::optional<std::string> load_cookie_browser();

// Any thread. Writes `name` and a line feed; nothing when the data folder is refused (see
// prepare_data_dir). A failure only means later jobs run without cookies.
void save_cookie_browser(std::string_view name);

// Any thread. Removes the saved choice, in a data folder that passes its check.
void forget_cookie_browser();

}  // namespace zv::settings
