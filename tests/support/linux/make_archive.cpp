/*
 * Has a Python script build an archive and waits until it is finished, so the file is complete
 * when the call returns. The script's error output becomes the text of the exception when it
 * fails.
 */
#include "support/linux/make_archive.h"

#include <stdexcept>

#include "platform/process.h"
#include "support/child_output.h"

namespace zv::test {

void make_archive(const std::filesystem::path& out, const std::string& format,
                  const std::vector<std::string>& arguments) {
    // The script gets the output path, then the format, then the caller's arguments in their given
    // order.
    std::vector<std::string> script_arguments = {
        std::string(ZV_TEST_SUPPORT_DIR) + "/make_archive.py", out.string(), format};
    script_arguments.insert(script_arguments.end(), arguments.begin(), arguments.end());
    auto script = platform::ChildProcess::start({"/usr/bin/python3", script_arguments, {}});
    if (!script)
        throw std::runtime_error("cannot start make_archive.py: " + script.error());
    const platform::FileDescriptor errors = script.value().take_stderr();
    // Emptying the error pipe before the wait keeps a script with much to say from blocking on it.
    const std::string complaint = read_all(errors);
    auto status = script.value().wait();
    if (!status || status.value() != 0) {
        throw std::runtime_error("make_archive.py failed for " + out.string() + ": " + complaint);
    }
}

}  // namespace zv::test
