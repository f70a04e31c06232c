/*
 * Runs a yt-dlp copy with "--version", turns the first line of its answer into a calendar date and
 * compares that date with today's in UTC. Parsing and age comparison are pure functions, while the
 * process run is kept apart from them. Judging a PATH copy joins the three through a mutex-guarded
 * map that lives as long as the process, and the lookup of a known release reads that same map
 * without starting anything.
 */
#include "download/tools/ytdlp_version.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string>

#include "platform/command_output.h"

namespace zv::tools {
namespace {

using namespace std::chrono;

// Digits only, exactly `count` of them.
std::optional<unsigned> number(std::string_view text, size_t count) {
    unsigned value = 0;
    if (text.size() != count)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so "1a" parses as 1 and only
    // the end check rejects it. Empty text and a value too large for unsigned come back as errors.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view without_blanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

year_month_day today_in_utc() {
    return year_month_day{floor<days>(system_clock::now())};
}

// What each PATH copy answered in this run, by path as found.
struct AnswerCache {
    std::mutex mutex;
    std::map<std::filesystem::path, std::optional<year_month_day>> released;
};

AnswerCache& answer_cache() {
    static AnswerCache cache;
    return cache;
}

}  // namespace

std::optional<year_month_day> ytdlp_release_date(std::string_view answer) {
    const std::string_view line = without_blanks(answer.substr(0, answer.find('\n')));
    // "YYYY.MM.DD" is 10 characters; a nightly build adds ".N".
    if (line.size() < 10 || line[4] != '.' || line[7] != '.')
        return std::nullopt;
    // For "2025.03.04.232815" the part after the third dot is "232815", 17 - 11 = 6 digits. A bare
    // trailing dot leaves an empty part, which number() refuses.
    if (line.size() > 10 && (line[10] != '.' || !number(line.substr(11), line.size() - 11)))
        return std::nullopt;
    const auto year_number = number(line.substr(0, 4), 4);
    const auto month_number = number(line.substr(5, 2), 2);
    const auto day_number = number(line.substr(8, 2), 2);
    if (!year_number || !month_number || !day_number)
        return std::nullopt;
    const year_month_day date{year(static_cast<int>(*year_number)), month(*month_number),
                              day(*day_number)};
    // Two digits can still name no real day: "2025.02.30" gets this far and is refused here.
    if (!date.ok())
        return std::nullopt;
    return date;
}

bool is_recent_release(std::optional<year_month_day> released, year_month_day today) {
    if (!released)
        return false;
    // Converting to sys_days counts real days across months: from 2025-01-01 to 2025-03-02 is 60,
    // still recent, and a day later is 61, too old. A future release gives a negative count, which
    // passes.
    return (sys_days(today) - sys_days(*released)).count() <= kMaxYtdlpAgeDays;
}

VersionAnswer ask_ytdlp_release(const std::filesystem::path& ytdlp, milliseconds limit,
                                const std::function<bool()>& stop_requested) {
    const platform::Command command{ytdlp, {"--version"}, {}};
    auto output = platform::run_for_output(command, limit, stop_requested, 4096);
    if (!output) {
        VersionAnswer refused;
        refused.not_started = output.failure();
        return refused;
    }
    switch (output.value().end) {
        case platform::OutputEnd::Stopped:
            return {true, std::nullopt};
        case platform::OutputEnd::TimedOut: {
            VersionAnswer late;
            late.timed_out = true;
            return late;
        }
        case platform::OutputEnd::Exited:
            break;
    }
    if (output.value().exit_code != 0)
        return {};
    const std::string& answer = output.value().standard_output;
    const auto released = ytdlp_release_date(answer);
    if (!released)
        return {};
    return {false, released, std::string(without_blanks(answer.substr(0, answer.find('\n'))))};
}

PathCopy judge_path_ytdlp(const std::filesystem::path& ytdlp,
                          const std::function<bool()>& stop_requested) {
    AnswerCache& cache = answer_cache();
    // The outer optional is empty when the path has not been asked yet; the inner one is empty
    // when it was asked and could not tell.
    std::optional<std::optional<year_month_day>> known;
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = cache.released.find(ytdlp); found != cache.released.end())
            known = found->second;
    }
    if (!known) {
        // Asked without the lock: the copy may take its whole time limit.
        const VersionAnswer answer = ask_ytdlp_release(ytdlp, kVersionAnswerLimit, stop_requested);
        if (answer.stopped)
            return PathCopy::Cancelled;
        std::lock_guard lock(cache.mutex);
        // emplace keeps an entry another thread stored meanwhile, so both judge by the first
        // answer. Timeouts and failed starts are stored too, as an empty date, and are not
        // retried.
        known = cache.released.emplace(ytdlp, answer.released).first->second;
    }
    // The date is cached, not the verdict, so a copy can become too old during a long run.
    return is_recent_release(*known, today_in_utc()) ? PathCopy::Use : PathCopy::PassOver;
}

std::optional<year_month_day> known_path_release(const std::filesystem::path& ytdlp) {
    AnswerCache& cache = answer_cache();
    std::lock_guard lock(cache.mutex);
    const auto found = cache.released.find(ytdlp);
    return found != cache.released.end() ? found->second : std::nullopt;
}

}  // namespace zv::tools
