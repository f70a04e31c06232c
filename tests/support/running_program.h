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

// The argument that makes the stand-in sleep a minute instead of taking its steps.
inline constexpr std::string_view kSleepArgument = "--zv-stand-in-sleep";

enum class CopyStreams {
    None,       // the copy inherits no standard stream (a program started as any other)
    Inherited,  // the copy holds the running program's standard output and error (an ffmpeg's way)
};

// Starts the running program again with kSleepArgument, in the running program's process tree,
// as a yt-dlp starts its ffmpeg; the copy's process id, or 0 when it could not be started.
std::uint32_t start_sleeping_copy(CopyStreams streams);

// How the running program, and what it starts afterwards, meets the polite stop that a cancel
// sends before it forces the tree down: on Linux SIGTERM. Windows sends none (a child without a
// window has nothing to answer), so there this changes nothing.
enum class PoliteStop {
    Obeyed,     // the system's default: the program ends
    Ignored,    // the program goes on until it is forced
    ExitsZero,  // the program ends at once with exit code 0, as if it had finished
};
void meet_polite_stop(PoliteStop how);

enum class StandardStream { Output, Error };

// Writes `bytes` to the stream exactly as given: no line-end translation.
void write_standard(StandardStream stream, std::string_view bytes);

}  // namespace zv::test
