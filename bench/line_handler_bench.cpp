// How fast the worker turns yt-dlp's output lines into job updates, on lines recorded from real
// downloads by record_ytdlp_progress.py.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "download/job/run/output_line.h"
#include "platform/utf8_text.h"

namespace {

using zv::job::OutputLine;

// Each recorded line is "O<TAB>text" (standard output) or "E<TAB>text" (standard error).
const std::vector<OutputLine>& recorded_lines() {
    static const std::vector<OutputLine> lines = [] {
        std::vector<OutputLine> result;
        std::ifstream file(ZV_BENCH_DIR "/data/ytdlp_progress_lines.txt", std::ios::binary);
        for (std::string line; std::getline(file, line);) {
            if (line.size() < 2 || line[1] != '\t')
                continue;
            result.push_back({line[0] == 'E', line.substr(2)});
        }
        if (result.empty()) {
            std::cerr << "no recorded lines in " ZV_BENCH_DIR "/data\n";
            std::exit(1);
        }
        return result;
    }();
    return lines;
}

// One pass over the recording is one run of yt-dlp: fresh worker state and a fresh record.
void BM_HandleRecordedLines(benchmark::State& state) {
    const std::vector<OutputLine>& lines = recorded_lines();
    for (auto _ : state) {
        zv::job::SharedJob job;
        zv::job::LineState line_state;
        for (const OutputLine& line : lines) {
            zv::job::handle_output_line(line, zv::job::OutputFormat::Mp4, line_state, job);
        }
        benchmark::DoNotOptimize(job.snapshot().progress);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_HandleRecordedLines);

// What a reader thread does to each line before queueing it: repair and trim.
void BM_CleanRecordedLines(benchmark::State& state) {
    std::vector<std::string> raw;
    for (const OutputLine& line : recorded_lines())
        raw.push_back(line.text + "\r\n");
    for (auto _ : state) {
        for (const std::string& bytes : raw) {
            std::string text = zv::platform::decode_utf8_lossy(bytes);
            text.resize(zv::platform::trim_trailing_space(text).size());
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
}
BENCHMARK(BM_CleanRecordedLines);

}  // namespace

BENCHMARK_MAIN();
