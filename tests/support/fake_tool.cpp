#include "support/fake_tool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/path_text.h"
#include "support/temp_dir.h"

namespace zv::test {

namespace fs = std::filesystem;

void write_recording_fake(const fs::path& program, const fs::path& record, int exit_code,
                          const StandIn& then) {
    write_stand_in(program, StandIn().record_arguments(record).and_then(then).exit(exit_code));
}

// An empty record gives an empty list, which differs from nullopt for a missing one. The bytes
// "a", NUL, NUL, "b", NUL give "a", "" and "b".
std::optional<std::vector<std::string>> recorded_arguments(const fs::path& record) {
    std::error_code error;
    if (!fs::exists(record, error))
        return std::nullopt;
    std::vector<std::string> arguments;
    const std::string bytes = read_file(record);
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(bytes.substr(start, end - start));
    return arguments;
}

}  // namespace zv::test

namespace zv::test {

// The suffix joins the file name itself, so "bin/yt-dlp" notes its questions in
// "bin/yt-dlp.asked"; times_asked must build the same name.
void write_ytdlp_answering(const fs::path& program, std::string_view answer, const StandIn& then) {
    fs::path asked = program;
    asked += ".asked";
    write_stand_in(program, StandIn()
                                .when_asked_version()
                                .append(platform::path_text(asked), "asked\n")
                                .print(std::string(answer) + "\n")
                                .and_then(then)
                                .exit(0)
                                .when_run()
                                .print("ran\n"));
}

int times_asked(const fs::path& program) {
    fs::path asked = program;
    asked += ".asked";
    const std::string lines = read_file(asked);
    return static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
}

// Calendar arithmetic handles month ends and leap years: 3 days before 2024-03-01 gives
// "2024.02.27".
std::string ytdlp_version_days_ago(int days_ago) {
    using namespace std::chrono;
    const year_month_day date{floor<days>(system_clock::now()) - days(days_ago)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace zv::test
