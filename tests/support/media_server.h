#pragma once
// The test HTTP server (media_server.py) on 127.0.0.1 with a port chosen by the system (or a fixed
// one, for links that must be the same on every run), serving
// one folder for as long as the object lives. Each response under "held/" sends the first
// `held_allowance` bytes of its file and the rest only after open_gate(): a test that needs a
// download (or each fragment of a DASH stream) still running at some point holds it there instead
// of hoping it is slow enough.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/helper_script.h"
#include "support/temp_dir.h"

namespace zv::test {

class MediaServer {
  public:
    explicit MediaServer(const std::filesystem::path& root, std::size_t held_allowance = 4096,
                         int port = 0);

    // "http://127.0.0.1:port/" followed by `path`, percent-encoded except '/'. Prefix the path
    // with "slow/" for a throttled transfer, "paced/" for a pause before each answer, "stall/"
    // for a transfer that stops after its first 64 KiB, "cookie/" for a 403 to requests without
    // the cookie zv=pass, "held/" for a transfer held as above, "endless/" for a JPEG's first
    // bytes followed by zeros without end.
    std::string url(std::string_view path) const;

    // Lets every held transfer, running or still to come, go on to its end. Any thread.
    void open_gate();

  private:
    TempDir gate_{"zv-gate"};  // made before the server, which watches it
    HelperScript server_;
};

}  // namespace zv::test
