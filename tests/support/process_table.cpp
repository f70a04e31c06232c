/*
 * Reads the processes from /proc: process() parses one stat line, and processes() and is_running()
 * build on it. A process that is gone, or whose line does not parse, yields nothing, so one that
 * ends during the walk is left out.
 */
#include "support/process_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zv::test {

std::optional<ProcessEntry> process(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The name is in parentheses and may itself hold blanks and parentheses.
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size())
        return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    // From "7 (a) b) S 1 7" this takes "a) b"; the fields start two characters after the last ')',
    // here at "S 1 7".
    entry.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> entry.state >> entry.parent >> entry.group;
    if (!rest)
        return std::nullopt;
    return entry;
}

std::vector<ProcessEntry> processes() {
    std::vector<ProcessEntry> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // /proc holds other entries too; only names made of digits alone may reach std::stoi.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (std::optional<ProcessEntry> one = process(std::stoi(name)))
            found.push_back(std::move(*one));
    }
    return found;
}

bool is_running(int pid) {
    const std::optional<ProcessEntry> entry = process(pid);
    // A zombie keeps its entry until its parent has waited for it.
    return entry && entry->state != 'Z';
}

int own_pid() {
    return std::stoi(std::filesystem::read_symlink("/proc/self").string());
}

}  // namespace zv::test
