#pragma once
// What the stand-in tool needs to know about itself and to say, with each system's own calls.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zv::test {

// The executable file of the running program, links resolved; empty when it cannot be found.
std::filesystem::path running_program();

std::uint32_t running_process_id();

// The arguments the program was started with, after its own name, in UTF-8 (on Windows as its
// command line splits, which main's narrow argv would have put through the ANSI code page).
std::vector<std::string> running_arguments(int argc, char** argv);

enum class StandardStream { Output, Error };

// Writes `bytes` to the stream exactly as given: no line-end translation.
void write_standard(StandardStream stream, std::string_view bytes);

}  // namespace zv::test
