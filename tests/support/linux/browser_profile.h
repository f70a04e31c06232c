#pragma once
// Browser profiles as the browsers leave them, made by the test under a home folder of its own.
#include <filesystem>
#include <string_view>

namespace zv::test {

// Writes a Firefox cookie database, "cookies.sqlite" in `profile` (created), holding one cookie
// `name`=`value` for the host 127.0.0.1, valid for a day. Made with Debian's Python and its
// sqlite3 module in the table layout Firefox uses; throws when that fails.
void write_firefox_cookies(const std::filesystem::path& profile, std::string_view name,
                           std::string_view value);

}  // namespace zv::test
