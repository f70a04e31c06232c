#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/poll.h"

namespace zv::test {
namespace {

// One pass that removes what it can of `path`, listing each folder once. Not remove_all: MinGW's
// can go back to an entry that will not go for as long as it stays listed, and under Wine a file
// whose deletion is pending (a program started from it is still ending) stays listed.
void remove_what_can_go(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            entries.push_back(it->path());
        }
        for (const std::filesystem::path& entry : entries)
            remove_what_can_go(entry);
    }
    std::filesystem::remove(path, error);
}

}  // namespace

// A random suffix until a folder of that name could be created: creating it is the test, so two
// tests that pick the same name never share the folder.
TempDir::TempDir(std::string_view prefix) : TempDir(prefix, std::filesystem::temp_directory_path()) {}

TempDir::TempDir(std::string_view prefix, const std::filesystem::path& base) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        std::filesystem::path candidate = base / (std::string(prefix) + "-" + suffix);
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = std::move(candidate);
            return;
        }
        if (error)
            throw std::runtime_error("cannot create " + candidate.string() + ": " +
                                     error.message());
    }
    throw std::runtime_error("no free temporary folder name");
}

// A file still in use can go a moment after its last user has ended; past the limit what is left
// stays behind rather than hold up the test.
TempDir::~TempDir() {
    eventually(
        [&] {
            remove_what_can_go(path_);
            std::error_code error;
            return !std::filesystem::exists(std::filesystem::symlink_status(path_, error));
        },
        std::chrono::seconds(10));
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace zv::test
