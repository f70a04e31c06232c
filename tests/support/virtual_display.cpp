#include "support/virtual_display.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/program_search.h"
#include "support/child_output.h"

namespace zv::test {

namespace {

// The absolute path of a program found on PATH; empty when it is not there.
std::filesystem::path find_program(const std::string& name) {
    auto found = platform::find_program_on_path(name);
    return found ? std::filesystem::absolute(*found) : std::filesystem::path();
}

}  // namespace

ToolRun run_tool(const std::vector<std::string>& argv, const std::string& display,
                 const std::vector<std::pair<std::string, std::string>>& environment) {
    platform::Command command{
        find_program(argv.at(0)), {argv.begin() + 1, argv.end()}, {{"DISPLAY", display}}};
    command.environment.insert(command.environment.end(), environment.begin(), environment.end());
    auto child = platform::ChildProcess::start(command);
    if (!child)
        throw std::runtime_error(argv[0] + ": " + child.error());
    ToolRun result;
    platform::FileDescriptor out = child.value().take_stdout();
    platform::FileDescriptor err = child.value().take_stderr();
    result.out = read_all(out);
    read_all(err);  // the X tools say little there; read after the output, it cannot fill up
    auto status = child.value().wait();
    result.status = status ? status.value() : -1;
    return result;
}

namespace {

platform::ChildProcess start_server(int width, int height, const std::vector<std::string>& options) {
    const std::filesystem::path xvfb = find_program("Xvfb");
    if (xvfb.empty())
        throw std::runtime_error("Xvfb is not installed");
    // -displayfd 1: Xvfb picks a free display and writes its number to standard output once
    // it is ready for clients.
    std::vector<std::string> arguments = {"-displayfd", "1", "-screen", "0",
                                          std::to_string(width) + "x" + std::to_string(height) +
                                              "x24",
                                          "-nolisten", "tcp", "-noreset"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto server = platform::ChildProcess::start({xvfb, arguments, {}});
    if (!server)
        throw std::runtime_error("Xvfb: " + server.error());
    return std::move(server.value());
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height, const std::vector<std::string>& options)
    : server_(start_server(width, height, options)) {
    platform::FileDescriptor out = server_.take_stdout();
    const std::string number = read_line(out);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    name_ = ":" + number;
}

}  // namespace zv::test
