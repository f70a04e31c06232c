// A downloaded ffmpeg or Deno release archive, unpacked as the installation does it, into a
// folder of its own that is emptied after each input. Whatever the archive holds, only the
// wanted tools may appear beside it, and never a half-written one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "download/job/shared_job.h"
#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/tool_names.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"

namespace {

namespace fs = std::filesystem;
using zv::fuzz::check;

using Extract = std::function<zv::Status(const fs::path&, zv::job::SharedJob&)>;

// `tools`: the names the extraction may write, the one it needs first.
void unpack(std::string_view bytes, const Extract& extract,
            const std::vector<std::string_view>& tools) {
    const fs::path folder = zv::fuzz::fuzz_folder() / "install";
    fs::create_directories(folder);
    const fs::path archive = folder / "release.zip";
    zv::fuzz::write_input(archive, bytes);
    zv::job::SharedJob job;
    const zv::Status unpacked = extract(archive, job);

    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool tool = std::find(tools.begin(), tools.end(), name) != tools.end();
        check(tool || name == archive.filename(),
              "only the wanted tools appear beside the archive");
        check(!tool || entry.is_regular_file(), "a tool is a regular file");
    }
    if (unpacked) {
        check(!fs::exists(archive), "the archive goes after a full pass");
        check(fs::is_regular_file(folder / tools.front()), "success leaves the tool in place");
    }
    fs::remove_all(folder);
    check(std::distance(fs::directory_iterator(zv::fuzz::fuzz_folder()), {}) == 0,
          "nothing is written outside the archive's folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using namespace zv::tools;
    unpack(bytes, extract_ffmpeg, {FFMPEG_NAME, FFPROBE_NAME});
    unpack(bytes, extract_deno, {DENO_NAME});
    return 0;
}
