// Downloads one file through download_file, as the setup does, for whole-process timing
// against curl. Prints the resident memory before the download and the peak after it.
//
//   download_file_cli URL DESTINATION CHECKSUM_LIST_URL ASSET_NAME CA_FILE
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "download/job_progress.h"
#include "download/shared/shared_job.h"
#include "download/tools/file_download.h"

namespace {

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status, in KiB.
long status_kib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key))
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: " << argv[0]
                  << " URL DESTINATION CHECKSUM_LIST_URL ASSET_NAME CA_FILE\n";
        return 2;
    }
    const long start = status_kib("VmRSS:");
    zv::job::SharedJob record;
    zv::job::JobProgress job(record);
    zv::tools::DownloadRequest request;
    request.url = argv[1];
    request.destination = argv[2];
    request.stage = zv::tools::Stage::InstallFfmpeg;
    request.checksum_list_url = argv[3];
    request.asset_name = argv[4];
    request.ca_file = argv[5];
    request.max_bytes = std::numeric_limits<std::uint64_t>::max();  // whatever is measured
    const zv::Status result = zv::tools::download_file(request, job);
    const long peak = status_kib("VmHWM:");
    std::cout << "rss_start_kib=" << start << " rss_peak_kib=" << peak
              << " rss_growth_kib=" << peak - start << "\n";
    if (!result) {
        std::cerr << result.error() << "\n";
        return 1;
    }
    return 0;
}
