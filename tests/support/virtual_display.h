#pragma once
// An X server of the test's own (Xvfb, Mesa's software OpenGL behind it) and the X tools run
// against it. Each display takes the first free number, so tests may run side by side.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace zv::test {

struct ToolRun {
    int status = -1;
    std::string out;  // standard output; standard error is read and dropped
};

// Runs a program to its end with DISPLAY (and any `environment`) set.
ToolRun run_tool(const std::vector<std::string>& argv, const std::string& display,
                 const std::vector<std::pair<std::string, std::string>>& environment = {});

class VirtualDisplay {
  public:
    // Starts Xvfb with one screen of that size, and `options` (such as "-extension", "GLX" for a
    // server without OpenGL), and waits until it accepts clients. Throws std::runtime_error when
    // it cannot start.
    explicit VirtualDisplay(int width = 1024, int height = 768,
                            const std::vector<std::string>& options = {});
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    // Ends the server now; its clients lose their connection (GTK then ends the process). Later
    // calls do nothing.
    void stop() { (void)server_.stop(); }

    // Runs an X tool found on PATH against this display.
    ToolRun run(const std::vector<std::string>& argv) const { return run_tool(argv, name_); }

  private:
    platform::ChildProcess server_;
    std::string name_;
};

}  // namespace zv::test
