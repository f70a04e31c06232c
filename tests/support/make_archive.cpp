#include "support/make_archive.h"

#include "support/helper_script.h"

namespace zv::test {

void make_archive(const std::filesystem::path& out, const std::string& format,
                  const std::vector<std::string>& arguments) {
    std::vector<std::string> script_arguments = {helper_path(out), format};
    for (const std::string& argument : arguments) {
        // The script reads the file of a "name=@path" entry by the name it has for it.
        const size_t bytes_from = argument.find("=@");
        if (bytes_from == std::string::npos) {
            script_arguments.push_back(argument);
        } else {
            script_arguments.push_back(argument.substr(0, bytes_from + 2) +
                                       helper_path(argument.substr(bytes_from + 2)));
        }
    }
    run_helper_script("make_archive.py", script_arguments);
}

}  // namespace zv::test
