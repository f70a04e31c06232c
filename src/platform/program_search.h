#pragma once
// Looking a program up as a shell does before it runs a command word. Every function reads the
// environment afresh on each call; all of them may be called from any thread while nothing
// changes the environment.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::platform {

// True for a regular file (a link to one counts) that someone may execute: where files carry
// execute rights, one of them must be set.
bool is_executable_file(const std::filesystem::path& path);

// The folders of PATH in order, as written (never made canonical), split by the system's rules:
// on Windows at ";" outside double quotes, the quotes taken out and empty entries skipped; on
// Linux at ":", an empty entry standing for the current folder and coming back as ".". Empty
// when PATH is unset.
std::vector<std::filesystem::path> path_folders();

// The value of PATH for a child that must find the programs in `folder` before any other:
// `folder`, then this process's PATH as it is (an empty PATH keeps its meaning, the current
// folder), or, when PATH is unset, the C library's default search path where it has one, which
// is what the child would have searched without it. Nothing when `folder` is empty or holds the
// separator (":" or ";"), which PATH cannot express for every reader: the child then keeps the
// inherited PATH. UTF-8, as the command's environment is.
std::optional<std::string> path_with_folder_first(const std::filesystem::path& folder);

// As path_with_folder_first for several folders, in their order; those it cannot express are
// left out. Nothing when none is left.
std::optional<std::string> path_with_folders_first(
    const std::vector<std::filesystem::path>& folders);

// The first executable file named `name` in the folders of PATH (on Windows a name without an
// extension is tried with each extension of PATHEXT); nothing when none holds one.
std::optional<std::filesystem::path> find_program_on_path(std::string_view name);

}  // namespace zv::platform
