// What the check of an unpacked yt-dlp's files costs before a job: the quick one (sizes and
// times) for every job, the thorough one (every file's SHA-256 too) with the daily update check.
// The folder is shaped like the release's: the executable beside an "_internal" folder of many
// small files and a few large ones (the Python library, the program's own archive).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "download/tools/version_files.h"

namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    const std::string block(64 * 1024, 'x');
    for (std::size_t left = size; left > 0;) {
        const std::size_t piece = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(piece));
        left -= piece;
    }
}

// `files` files in all, about 30 MiB, listed as an unpacking lists them.
fs::path release_folder(int files) {
    const fs::path folder =
        fs::temp_directory_path() / ("zv-version-bench-" + std::to_string(files));
    fs::remove_all(folder);
    fs::create_directories(folder / "_internal/lib-dynload");
    write_bytes(folder / "yt-dlp_linux", 2 << 20);
    write_bytes(folder / "_internal/libpython3.so", 8 << 20);
    write_bytes(folder / "_internal/yt-dlp.pyz", 12 << 20);
    for (int i = 3; i < files; ++i)
        write_bytes(folder / "_internal/lib-dynload" / ("module" + std::to_string(i) + ".so"),
                    (8 << 20) / files);
    if (!zv::tools::write_version_files(folder).ok()) {
        std::cerr << "cannot list " << folder << "\n";
        std::exit(1);
    }
    return folder;
}

void BM_QuickCheck(benchmark::State& state) {
    const fs::path folder = release_folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (zv::tools::check_version_files(folder) != zv::tools::VersionFiles::Intact)
            state.SkipWithError("the folder counts as damaged");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_QuickCheck)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ThoroughCheck(benchmark::State& state) {
    const fs::path folder = release_folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (zv::tools::check_version_hashes(folder) != zv::tools::VersionFiles::Intact)
            state.SkipWithError("the folder counts as damaged");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_ThoroughCheck)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
