#pragma once
// The test HTTP server (media_server.py) on 127.0.0.1 with a port chosen by the system, serving
// one folder for as long as the object lives.
#include <filesystem>
#include <string>
#include <string_view>

#include "support/helper_script.h"

namespace zv::test {

class MediaServer {
  public:
    explicit MediaServer(const std::filesystem::path& root);

    // "http://127.0.0.1:port/" followed by `path`, percent-encoded except '/'. Prefix the path
    // with "slow/" for a throttled transfer, "paced/" for a pause before each answer, "stall/"
    // for a transfer that stops after its first 64 KiB, "cookie/" for a 403 to requests without
    // the cookie zv=pass.
    std::string url(std::string_view path) const;

  private:
    HelperScript server_;
};

}  // namespace zv::test
