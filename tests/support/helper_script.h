#pragma once
// The helper scripts of this folder (the servers and the archive maker), run with Debian's
// Python whatever the test has done to its own PATH. The Linux tests start them as children and
// read their port from their output. A Windows test program under Wine can start a Unix program
// but gets no handle to wait for, end or read it through; it gives the script a control folder
// instead (see helper_control.py), which the script reports to and ends without.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zv::test {

// A helper script that listens on a port of 127.0.0.1 for as long as this object lives.
class HelperScript {
  public:
    // Starts `script` with `arguments` and waits (bounded) until it listens; throws when it
    // fails or does not tell its port in time.
    HelperScript(const std::string& script, std::vector<std::string> arguments);
    ~HelperScript();
    HelperScript(const HelperScript&) = delete;
    HelperScript& operator=(const HelperScript&) = delete;

    int port() const { return port_; }

  private:
    struct Running;  // what this system holds the script by
    std::unique_ptr<Running> running_;
    int port_ = 0;
};

// Runs `script` with `arguments` to its end (bounded); throws with its complaint when it fails.
void run_helper_script(const std::string& script, std::vector<std::string> arguments);

// How a helper script names the file or folder `path` of the test: the same path on Linux; on
// Windows the Unix path Wine maps it to.
std::string helper_path(const std::filesystem::path& path);

}  // namespace zv::test
