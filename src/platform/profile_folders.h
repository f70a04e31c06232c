#pragma once
// Looking through a browser's profile folders for its cookie database, the same on every
// system; only where the folders lie differs (browser_profiles). Any thread; creates nothing.
#include <filesystem>
#include <vector>

namespace zv::platform {

// True for a regular file (a link to one counts); false for an empty path.
bool is_existing_file(const std::filesystem::path& path);

// The folders right under `root`; none when it is empty or cannot be read.
std::vector<std::filesystem::path> folders_in(const std::filesystem::path& root);

// Firefox's profile folders under any of `roots`: whether one has its cookie database, in the
// root itself, in a folder right under it or under its "Profiles" folder.
bool firefox_profile_has_cookies(const std::vector<std::filesystem::path>& roots);

// A Chromium-family browser's folder of profiles ("Default", "Profile N"): whether one of them
// has its cookie database, in the profile or in its "Network" folder.
bool chromium_profile_has_cookies(const std::filesystem::path& profiles);

}  // namespace zv::platform
