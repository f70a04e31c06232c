#pragma once
// What a folder holds, for checking what a step left behind.
#include <filesystem>
#include <set>
#include <string>

namespace zv::test {

// The names of the entries directly inside `folder`.
std::set<std::string> names_in(const std::filesystem::path& folder);

}  // namespace zv::test
