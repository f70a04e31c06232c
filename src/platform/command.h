#pragma once
// A program to start: its path, its arguments and what it adds to the inherited environment.
// It is always started directly from the argument vector, never through a shell.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zv::platform {

struct Command {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // without the program name itself
    std::vector<std::pair<std::string, std::string>> environment;  // added or replacing
    // The folder the program starts in; empty: the starting program's own current folder.
    std::filesystem::path working_folder = {};
};

}  // namespace zv::platform
