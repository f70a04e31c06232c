// A forced first run's tool setup, for whole-process timing by first_run_parallel.sh: "parallel"
// is ensure_tools as the program runs it; "sequential" installs the same three releases one after
// the other through the same steps, each unpacked after its download, as the program did before
// it fetched them at once. The data folder and ZV_FORCE_SETUP come from the environment.
//
//   first_run_cli parallel|sequential BASE_URL CA_FILE
#include <iostream>
#include <string_view>

#include "download/job_progress.h"
#include "download/shared/data_folders.h"
#include "download/shared/shared_job.h"
#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/file_download.h"
#include "download/tools/install_lock.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/tool_releases.h"
#include "download/tools/ytdlp_store.h"

namespace {

using namespace zv;
using namespace zv::tools;

Status one_after_the_other(ToolProgress& job, const ToolSource& source) {
    if (auto bin = folders::prepare_bin_dir(); !bin)
        return bin.failure();
    auto lock = wait_for_install_lock(job, Stage::InstallYtdlp);
    if (!lock)
        return lock.failure();
    if (Status ytdlp = install_ytdlp_release(ytdlp_release(source, {}, Stage::InstallYtdlp), job);
        !ytdlp) {
        return ytdlp;
    }
    const auto ffmpeg_archive = folders::bin_dir() / FFMPEG_ARCHIVE;
    if (Status got = download_file(ffmpeg_release(source, ffmpeg_archive), job); !got)
        return got;
    if (Status unpacked = extract_ffmpeg(ffmpeg_archive, job); !unpacked)
        return unpacked;
    const auto deno_archive = folders::bin_dir() / "deno.zip";
    if (Status got = download_file(deno_release(source, deno_archive), job); !got)
        return got;
    return extract_deno(deno_archive, job);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " parallel|sequential BASE_URL CA_FILE\n";
        return 2;
    }
    const std::string_view mode = argv[1];
    const ToolSource source{argv[2], argv[3]};
    job::SharedJob record;
    job::JobProgress job(record);
    Status done = Ok{};
    if (mode == "sequential") {
        done = one_after_the_other(job, source);
    } else {
        auto tools = ensure_tools(job, source);
        done = tools ? Status(Ok{}) : Status(tools.failure());
    }
    if (!done) {
        std::cerr << done.error() << "\n";
        return 1;
    }
    return 0;
}
