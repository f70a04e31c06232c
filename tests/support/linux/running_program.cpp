#include "support/running_program.h"

#include <unistd.h>

namespace zv::test {

std::filesystem::path running_program() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::uint32_t running_process_id() {
    return static_cast<std::uint32_t>(::getpid());
}

std::vector<std::string> running_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void write_standard(StandardStream stream, std::string_view bytes) {
    const int descriptor = stream == StandardStream::Output ? 1 : 2;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written <= 0)
            return;  // a reader that went away takes nothing more
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace zv::test
