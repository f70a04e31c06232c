/*
 * Writes a bus configuration, starts dbus-daemon on it and keeps the address it prints. The
 * configuration must be on disk before the daemon starts, and the daemon runs until the object is
 * destroyed.
 */
#include "support/linux/private_bus.h"

#include <stdexcept>

#include "support/child_output.h"
#include "support/temp_dir.h"

namespace zv::test {

namespace fs = std::filesystem;

PrivateBus::PrivateBus(const fs::path& folder) {
    const fs::path config = folder / "bus.conf";
    write_file(config, "<busconfig><type>session</type><listen>unix:dir=" + folder.string() +
                           "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                           "</policy></busconfig>");
    // With --nofork the child is the daemon itself, so stopping the child stops the bus. The
    // address goes to descriptor 1, its standard output.
    auto daemon = platform::ChildProcess::start(platform::Command{
        "/usr/bin/dbus-daemon",
        {"--config-file=" + config.string(), "--nofork", "--nopidfile", "--print-address=1"},
        {}});
    if (!daemon)
        throw std::runtime_error("cannot start dbus-daemon: " + daemon.error());
    daemon_ = std::move(daemon).value();
    // With unix:dir the daemon picks the socket's name itself, so the address has to be read back.
    address_ = read_line(daemon_->take_stdout());
    if (address_.empty())
        throw std::runtime_error("dbus-daemon gave no address");
}

PrivateBus::~PrivateBus() {
    (void)daemon_->stop();
}

}  // namespace zv::test
