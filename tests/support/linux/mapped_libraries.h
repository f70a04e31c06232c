#pragma once
// Which shared libraries a process has mapped, from its /proc maps: for the tests of what the
// program loads only when it needs it.
#include <set>
#include <string>
#include <string_view>

namespace zv::test {

// The file names of the shared objects process `pid` maps ("libcurl.so.4.8.0"); `pid` 0 is this
// process. Empty when its maps cannot be read.
std::set<std::string> mapped_libraries(int pid = 0);

// Whether `mapped` holds a library whose name begins with `soname_start` ("libgtk-3.so").
bool maps(const std::set<std::string>& mapped, std::string_view soname_start);

}  // namespace zv::test
