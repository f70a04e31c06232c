#pragma once
// One stand-in program for the tools the tests need to misbehave (yt-dlp, ffmpeg, Deno), built
// for both systems from support/programs/tool_stand_in.cpp. A test writes a copy of it wherever a
// tool should lie, with the steps it is to take appended to the copy: the copy carries its
// behaviour when it is renamed, packed into an archive or unpacked again, as a script would.
//
// Texts and paths in a step may hold placeholders the stand-in fills in from its own command
// line, read as yt-dlp reads it: {out} the home path ("-P PATH"), {tmp} the temporary path
// ("-P temp:PATH"), {link} the first link (of the batch file, else after "--"), {self} its own
// executable. Paths are UTF-8; a relative one is read from the folder the stand-in runs in.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/running_program.h"

namespace zv::test {

class StandIn {
  public:
    // The steps that follow run only when the stand-in is asked "--version", only when it is
    // not, or always (the start).
    StandIn& when_asked_version();
    StandIn& when_run();
    StandIn& always();

    // Writes `text` to standard output or error exactly as given (no line feed added).
    StandIn& print(std::string_view text);
    StandIn& print_error(std::string_view text);
    // Prints the line yt-dlp prints for the file it made: the path with this system's
    // separators, as a JSON string.
    StandIn& print_file_line(std::string_view path);
    StandIn& write(std::string_view path, std::string_view bytes);
    StandIn& append(std::string_view path, std::string_view bytes);
    // Writes its arguments, each followed by a NUL (the one byte no argument holds), under
    // `record` all at once, so that a reader never sees half of them (see recorded_arguments).
    StandIn& record_arguments(const std::filesystem::path& record);
    // Writes the links it was given, each followed by a line feed, under `record` all at once:
    // those of the file "--batch-file" names, then those after "--".
    StandIn& record_links(const std::filesystem::path& record);
    // Writes the value of the environment variable `name` (empty when unset) to `file`.
    StandIn& record_variable(std::string_view name, const std::filesystem::path& file);
    StandIn& record_process_id(const std::filesystem::path& file);
    // Starts a copy of itself that sleeps a minute in its process tree, as a yt-dlp starts its
    // ffmpeg, holding its standard output and error or not, and writes the copy's process id
    // to `file`.
    StandIn& start_sleeping_child(const std::filesystem::path& file, bool holds_the_pipes = false);
    // Takes the program's own lock on `file` (see platform/file_lock.h) and holds it to the end.
    StandIn& hold_lock(const std::filesystem::path& file);
    // From here on the stand-in, and what it starts, meets a cancel's polite stop as `how` says
    // (see PoliteStop in running_program.h: on Windows there is none, and this changes nothing).
    StandIn& meet_polite_stop(PoliteStop how);
    // Opens `file` as an antivirus holds a new file (see held_open.h) and keeps it open to the
    // end.
    StandIn& hold_open(const std::filesystem::path& file);
    // Waits until `gate` exists: the gate a test opens. Bounded by a minute, so that nothing a
    // failed test leaves behind runs for long; with a `verdict` file, writes there "released"
    // when the gate opened and "waited" when the minute ran out, each with a line feed.
    StandIn& wait_for(const std::filesystem::path& gate, const std::filesystem::path& verdict = {});
    StandIn& sleep_seconds(int seconds);
    StandIn& exit(int code);
    // Takes the steps of `more` next; those of its steps that run always run under this one's
    // current condition instead.
    StandIn& and_then(const StandIn& more);
    // Takes the steps of `then` (as and_then does) only when `file` exists, or only when it does
    // not, at this point of the run: a test makes a later run of the same copy behave otherwise.
    StandIn& when_exists(const std::filesystem::path& file, const StandIn& then);
    StandIn& when_missing(const std::filesystem::path& file, const StandIn& then);

    // The steps as the stand-in reads them from the end of its copy.
    std::string encoded() const;

  private:
    StandIn& step(std::vector<std::string> fields);
    char guard_ = 'a';
    std::string steps_;
};

// `stem` with the extension this system's programs have (".exe" on Windows, none on Linux): a
// name the stand-in can be written under to be started directly.
std::string program_file_name(std::string_view stem);

// Writes the stand-in with `steps` to `program` (creating parent folders; a link in its place
// is replaced), as an executable.
void write_stand_in(const std::filesystem::path& program, const StandIn& steps);

// The stand-in's bytes with `steps`: what write_stand_in writes, for a test that publishes or
// packs it.
std::string stand_in_bytes(const StandIn& steps);

}  // namespace zv::test
