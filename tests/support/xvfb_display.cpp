#include "support/xvfb_display.h"

#include <chrono>
#include <stdexcept>

#include "support/child_output.h"

namespace zv::test {
namespace {

platform::ChildProcess start_server() {
    auto server = platform::ChildProcess::start(
        platform::Command{"/usr/bin/Xvfb",
                          {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                          {}});
    if (!server)
        throw std::runtime_error("cannot start Xvfb: " + server.error());
    return std::move(server).value();
}

}  // namespace

// Xvfb writes the display number it took to the descriptor -displayfd names, here its standard
// output, once it accepts clients; it ends its output when it fails to start.
XvfbDisplay::XvfbDisplay() : server_(start_server()) {
    const std::string number = read_line(server_.take_stdout());
    if (number.empty())
        throw std::runtime_error("Xvfb named no display");
    name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    stop();
}

void XvfbDisplay::stop() {
    (void)server_.stop(std::chrono::seconds(5));
}

}  // namespace zv::test
