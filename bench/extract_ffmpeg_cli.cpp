// Extracts ffmpeg and ffprobe through extract_ffmpeg, as the setup does, for whole-process
// timing against bsdtar. The extraction deletes its archive, so it works on a hard link to
// ARCHIVE made in OUTPUT_FOLDER, which leaves ARCHIVE itself for the next run.
//
//   extract_ffmpeg_cli ARCHIVE OUTPUT_FOLDER
#include <filesystem>
#include <iostream>

#include "download/job_progress.h"
#include "download/shared/shared_job.h"
#include "download/tools/ffmpeg_archive.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " ARCHIVE OUTPUT_FOLDER\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path archive(argv[1]);
    const fs::path link = fs::path(argv[2]) / ("ffmpeg" + archive.extension().string());
    std::error_code error;
    fs::create_directories(argv[2], error);
    fs::remove(link, error);
    fs::create_hard_link(archive, link, error);
    if (error) {
        std::cerr << link.string() << ": " << error.message() << "\n";
        return 1;
    }
    zv::job::SharedJob record;
    zv::job::JobProgress job(record);
    const zv::Status result = zv::tools::extract_ffmpeg(link, job);
    if (!result) {
        std::cerr << result.error() << "\n";
        return 1;
    }
    return 0;
}
