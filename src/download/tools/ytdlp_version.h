#pragma once
// Whether a yt-dlp found on PATH is recent enough to run. YouTube changes often enough that a
// yt-dlp a few weeks old starts failing, and distributions' packages lag far behind it, so a
// copy that is too old, or that cannot tell its version, is passed over for one of our own.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zv::tools {

// The oldest release still taken from PATH, in days before today.
inline constexpr int kMaxYtdlpAgeDays = 60;
// How long a PATH copy is given to answer "--version" before it counts as unable to tell.
inline constexpr std::chrono::milliseconds kVersionAnswerLimit{10'000};

// The release date a "yt-dlp --version" answer names: its first line, blanks around it aside,
// as "YYYY.MM.DD" with a real date, optionally followed by ".N" (the build number of nightly
// builds). Nothing for any other answer.
std::optional<std::chrono::year_month_day> ytdlp_release_date(std::string_view answer);

// True when `released` is known and lies at most kMaxYtdlpAgeDays before `today`. A date after
// `today` (a clock that is behind) counts as recent: the copy is as new as anything we could get.
bool is_recent_release(std::optional<std::chrono::year_month_day> released,
                       std::chrono::year_month_day today);

struct VersionAnswer {
    bool stopped = false;  // `stop_requested` ended the wait: there is no answer
    std::optional<std::chrono::year_month_day> released;  // nothing: it cannot tell
    std::string version{};   // the answer's first line, blanks aside, when it names a release
    bool timed_out = false;  // it was still running when the limit passed
    std::optional<Error> not_started{};  // the system refused to start it
};

// Worker thread. Runs `ytdlp --version` directly (no shell) and reads its date from its standard
// output. A copy that does not start, exits with a code other than 0, answers something else or
// takes longer than `limit` (its process tree is then ended) cannot tell. `stop_requested` is
// asked while it waits.
VersionAnswer ask_ytdlp_release(const std::filesystem::path& ytdlp, std::chrono::milliseconds limit,
                                const std::function<bool()>& stop_requested);

enum class PathCopy {
    Use,        // recent enough
    PassOver,   // too old, or it cannot tell
    Cancelled,  // the job was cancelled while it answered
};

// Worker thread. Judges the yt-dlp found on PATH at `ytdlp` against today's date. Each path is
// asked once per run of the program, within kVersionAnswerLimit; its answer is kept for every
// later job (a cancelled wait keeps nothing). Safe to call from several threads; two that ask
// about the same new path at the same moment may both run it.
PathCopy judge_path_ytdlp(const std::filesystem::path& ytdlp,
                          const std::function<bool()>& stop_requested);

// Any thread. The release date judge_path_ytdlp learnt for `ytdlp` in this run; nothing when it
// was not asked or could not tell. Runs nothing.
std::optional<std::chrono::year_month_day> known_path_release(const std::filesystem::path& ytdlp);

}  // namespace zv::tools
