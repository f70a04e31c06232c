#include "download/tools/tool_names.h"
#include "support/job_harness.h"
#include "support/stand_in.h"

namespace zv::test {

void place_tools_under_test(const std::filesystem::path& bin) {
    for (const std::string_view tool :
         {tools::YTDLP_NAME, tools::FFMPEG_NAME, tools::FFPROBE_NAME, tools::DENO_NAME}) {
        write_stand_in(bin / std::string(tool), {});
    }
}

}  // namespace zv::test
