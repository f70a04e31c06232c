#include "fuzz_folder.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/file_io.h"
#include "platform/folders.h"

namespace zv::fuzz {

namespace {

// Removed with what it holds when the fuzzer exits normally; after a crash it stays, and
// scripts/fuzz points TMPDIR into the build folder so such leftovers go with the next run.
struct OwnedFolder {
    std::filesystem::path path;
    ~OwnedFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& fuzz_folder() {
    static const OwnedFolder folder{[] {
        std::random_device random;
        for (;;) {
            const std::filesystem::path candidate =
                platform::system_temp_dir() / ("zv-fuzz-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                return candidate;
            if (error) {
                std::fprintf(stderr, "cannot create %s: %s\n", candidate.c_str(),
                             error.message().c_str());
                std::abort();
            }
        }
    }()};
    static const bool pointed = [] {
        // The data folder must be ours before anything asks where it is.
        return ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1) == 0;
    }();
    if (!pointed)
        std::abort();
    return folder.path;
}

void write_input(const std::filesystem::path& path, std::string_view bytes) {
    if (Status written = platform::write_whole_file(path, bytes); !written) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), written.error().c_str());
        std::abort();
    }
}

}  // namespace zv::fuzz
