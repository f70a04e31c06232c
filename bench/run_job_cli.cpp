// Runs one download job the way the program's worker does, from the command line, and reports
// the CPU time of this process's own threads (the job's worker and readers, without yt-dlp and
// ffmpeg) against the wall time.
//
//   run_job_cli LINK FOLDER FORMAT            run the job; exit 0 when it ends Done
//   run_job_cli --watch N LINK FOLDER FORMAT  the same, printing every N seconds what the panel
//                                             shows: the line above the bar, the percentage
//                                             ("···" while indeterminate), the line below it
//   run_job_cli --command LINK FOLDER FORMAT  print the yt-dlp command line it would run, one
//                                             argument per line, program first
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <ctime>
#include <string>
#include <string_view>

#include "download/job/list/link_list.h"
#include "download/job/run/ytdlp_command.h"
#include "download/job_progress.h"
#include "download/job_runner.h"
#include "download/shared/data_folders.h"
#include "download/tools/tool_setup.h"

namespace {

// CPU time of every thread of this process, its children not included.
double own_cpu_ms() {
    return 1e3 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

int usage() {
    std::fprintf(stderr,
                 "usage: run_job_cli [--command | --watch N] LINK FOLDER "
                 "mp4|mp3|wav|best|2160|1440|720|480|original\n");
    return 2;
}

// The panel's three texts of a running job, from the record alone (the bar's percentage without
// the screen's smoothing).
void print_panel(double seconds, const zv::job::JobState& s) {
    char percent[8] = "\u00B7\u00B7\u00B7";
    if (!s.indeterminate)
        std::snprintf(percent, sizeof percent, "%03d%%",
                      static_cast<int>(std::round(100.0 * std::clamp(s.progress, 0.0f, 1.0f))));
    const std::string below = s.detail.empty() ? s.stage : s.stage + " \u00B7 " + s.detail;
    std::printf("%5.0f s | %-24s | %s | %s\n", seconds,
                (s.video_title.empty() ? s.stage : s.video_title).c_str(), percent, below.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zv;
    const auto started = std::chrono::steady_clock::now();
    int first = 1;
    const bool print_command = argc > 1 && std::string_view(argv[1]) == "--command";
    if (print_command)
        ++first;
    double watch_every = 0.0;
    if (argc > 2 && std::string_view(argv[1]) == "--watch") {
        watch_every = std::atof(argv[2]);
        if (!(watch_every > 0.0))
            return usage();
        first += 2;
    }
    if (argc - first != 3)
        return usage();
    // A later choice by its settings word, which names it alone.
    auto format = job::format_from_word(argv[first + 2]);
    for (const job::OutputFormat choice : job::kMenuFormats) {
        if (!format && job::choice_word(choice) == argv[first + 2])
            format = choice;
    }
    if (!format)
        return usage();

    if (print_command) {
        job::SharedJob record;
        job::JobProgress progress(record);
        auto tools = tools::ensure_tools(progress);
        if (!tools) {
            std::fprintf(stderr, "%s\n", tools.error().c_str());
            return 1;
        }
        auto command = job::build_ytdlp_command({.ytdlp = tools.value().ytdlp_path,
                                                 .ffmpeg = tools.value().ffmpeg_path,
                                                 .tools_folder = folders::bin_dir(),
                                                 .format = *format,
                                                 .links = {argv[first]},
                                                 .output_folder = argv[first + 1],
                                                 .temp_folder = folders::tmp_dir()});
        if (!command) {
            std::fprintf(stderr, "%s\n", command.error().c_str());
            return 1;
        }
        std::printf("%s\n", command.value().program.c_str());
        for (const std::string& argument : command.value().arguments)
            std::printf("%s\n", argument.c_str());
        return 0;
    }

    job::JobRequest request{job::split_links(argv[first]), argv[first + 1], *format,
                            job::make_shared_job()};
    job::SharedJobHandle record = request.job;
    if (watch_every > 0.0) {
        std::thread worker([request = std::move(request)]() mutable {
            job::run_job(std::move(request));
        });
        const auto every = std::chrono::duration<double>(watch_every);
        for (auto next = started + every;; next += every) {
            std::this_thread::sleep_until(next);
            const job::JobState state = record->snapshot();
            if (state.outcome)
                break;
            print_panel(std::chrono::duration<double>(next - started).count(), state);
        }
        worker.join();
    } else {
        job::run_job(std::move(request));
    }
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    const double own = own_cpu_ms();
    std::fprintf(stderr, "own_cpu_ms=%.1f wall_ms=%.1f own_percent=%.2f\n", own, wall,
                 100.0 * own / wall);
    const auto outcome = record->snapshot().outcome;
    if (outcome && std::holds_alternative<job::Success>(*outcome))
        return 0;
    if (outcome)
        std::fprintf(stderr, "%s\n", std::get<job::Failure>(*outcome).message.c_str());
    return 1;
}
