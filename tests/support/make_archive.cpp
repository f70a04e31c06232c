#include "support/make_archive.h"

#include <stdexcept>

#include "support/child_process.h"

namespace zv::test {

void make_archive(const std::filesystem::path& out, const std::string& format,
                  const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {
        python_path(), std::string(ZV_TEST_SUPPORT_DIR) + "/make_archive.py", out.string(), format};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess script(argv);
    if (script.wait() != 0)
        throw std::runtime_error("make_archive.py failed for " + out.string());
}

}  // namespace zv::test
