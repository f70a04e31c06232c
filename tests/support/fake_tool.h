#pragma once
// Files that stand in for installed tools: only present, or recording how they were started.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/executable_file.h"

namespace zv::test {

// Writes a shell script to `program` that stores its arguments in `record` (all at once, so a
// reader never sees half of them), then runs the shell text `then` and exits with `exit_code`.
void write_recording_fake(const std::filesystem::path& program, const std::filesystem::path& record,
                          int exit_code = 0, std::string_view then = "");

// The arguments a recording fake was given, each whole; nothing when it has not run (yet).
std::optional<std::vector<std::string>> recorded_arguments(const std::filesystem::path& record);

// Writes a stand-in yt-dlp to `program` whose "--version" prints `answer` and then runs the
// shell text `then`, noting each such question as a line in `program` + ".asked".
void write_ytdlp_answering(const std::filesystem::path& program, std::string_view answer,
                           std::string_view then = "");

// How many times the stand-in at `program` was asked for its version.
int times_asked(const std::filesystem::path& program);

// A version as yt-dlp writes it ("YYYY.MM.DD"): the date in UTC `days_ago` days before today.
std::string ytdlp_version_days_ago(int days_ago);

// The start of a fake yt-dlp script that reads the job's two folders from its arguments, as
// yt-dlp does: $out is its home path (where the finished file goes), $tmp its temporary path.
inline constexpr std::string_view kFindFolders =
    "#!/bin/sh\n"
    "while [ $# -gt 0 ]; do\n"
    "  if [ \"$1\" = -P ]; then\n"
    "    case \"$2\" in temp:*) tmp=\"${2#temp:}\";; *) out=\"$2\";; esac\n"
    "  fi\n"
    "  shift\n"
    "done\n";

// `text` as one word of shell text, whatever characters it holds.
std::string shell_quoted(std::string_view text);

}  // namespace zv::test
