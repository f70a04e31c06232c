/*
 * Reads a process's /proc maps into a set of library file names, which can then be searched by
 * prefix.
 */
#include "support/linux/mapped_libraries.h"

#include <fstream>

namespace zv::test {

std::set<std::string> mapped_libraries(int pid) {
    std::ifstream maps_file(pid == 0 ? std::string("/proc/self/maps")
                                     : "/proc/" + std::to_string(pid) + "/maps");
    // A library is mapped in several pieces, one line each; the set keeps its name once.
    std::set<std::string> found;
    std::string line;
    while (std::getline(maps_file, line)) {
        // The path is the last field and the only one that starts with "/".
        const std::size_t path = line.find('/');
        // Anonymous memory and entries such as [heap] have no path.
        if (path == std::string::npos)
            continue;
        const std::string name = line.substr(line.rfind('/') + 1);
        // Looked for anywhere in the name, since a version may follow, as in "libcurl.so.4.8.0".
        if (name.find(".so") != std::string::npos)
            found.insert(name);
    }
    return found;
}

// A prefix match, so "libgtk-3.so" finds "libgtk-3.so.0".
bool maps(const std::set<std::string>& mapped, std::string_view soname_start) {
    for (const std::string& name : mapped) {
        if (name.starts_with(soname_start))
            return true;
    }
    return false;
}

}  // namespace zv::test
