/*
 * Runs Python helper scripts for the tests in two ways that share one start function. A
 * HelperScript object keeps a server script alive and learns its port from the first line of its
 * output, while run_helper_script waits for a script to finish and turns a failure into an
 * exception carrying the script's own error text.
 */
#include "support/helper_script.h"

#include <stdexcept>

#include "platform/process.h"
#include "support/child_output.h"

namespace zv::test {
namespace {

platform::ChildProcess start_script(const std::string& script, std::vector<std::string> arguments) {
    // Python takes its first argument as the script to run, so the path goes before the caller's
    // arguments.
    arguments.insert(arguments.begin(), std::string(ZV_TEST_SUPPORT_DIR) + "/" + script);
    auto process = platform::ChildProcess::start(
        {"/usr/bin/python3", std::move(arguments), {{"PATH", "/usr/local/bin:/usr/bin:/bin"}}});
    if (!process)
        throw std::runtime_error("cannot start " + script + ": " + process.error());
    return std::move(process).value();
}

}  // namespace

// The child is ended with its tree when this object goes.
struct HelperScript::Running {
    platform::ChildProcess process;
};

HelperScript::HelperScript(const std::string& script, std::vector<std::string> arguments)
    : running_(new Running{start_script(script, std::move(arguments))}) {
    // The script prints nothing before its port; it ends (closing the pipe) if it fails.
    const platform::FileDescriptor output = running_->process.take_stdout();
    const std::string line = read_line(output);
    if (!line.starts_with("PORT "))
        throw std::runtime_error(script + " did not start");
    // "PORT 8080" gives 8080, as the prefix is five characters long; std::stoi throws when no
    // number follows.
    port_ = std::stoi(line.substr(5));
}

// Defaulted here, below the definition of Running, because destroying one needs the complete type.
HelperScript::~HelperScript() = default;

void run_helper_script(const std::string& script, std::vector<std::string> arguments) {
    platform::ChildProcess process = start_script(script, std::move(arguments));
    const platform::FileDescriptor errors = process.take_stderr();
    // Read to the end before waiting: a script blocked on a full pipe would never exit.
    const std::string complaint = read_all(errors);
    auto status = process.wait();
    if (!status || status.value() != 0)
        throw std::runtime_error(script + " failed: " + complaint);
}

std::string helper_path(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace zv::test
