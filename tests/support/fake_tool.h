#pragma once
// Tools that record how they were started or answer a version, made from the stand-in program
// (support/stand_in.h), so that they run on both systems.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/executable_file.h"
#include "support/stand_in.h"

namespace zv::test {

// Writes a stand-in to `program` that stores its arguments in `record` (all at once, so a
// reader never sees half of them), then takes the steps `then` and exits with `exit_code`.
void write_recording_fake(const std::filesystem::path& program, const std::filesystem::path& record,
                          int exit_code = 0, const StandIn& then = {});

// The arguments a recording fake was given, each whole; nothing when it has not run (yet).
std::optional<std::vector<std::string>> recorded_arguments(const std::filesystem::path& record);

// Writes a stand-in yt-dlp to `program` whose "--version" prints `answer` and a line feed and
// then takes the steps `then`, noting each such question as a line in `program` + ".asked";
// run otherwise it prints "ran".
void write_ytdlp_answering(const std::filesystem::path& program, std::string_view answer,
                           const StandIn& then = {});

// How many times the stand-in at `program` was asked for its version.
int times_asked(const std::filesystem::path& program);

// A version as yt-dlp writes it ("YYYY.MM.DD"): the date in UTC `days_ago` days before today.
std::string ytdlp_version_days_ago(int days_ago);

}  // namespace zv::test
