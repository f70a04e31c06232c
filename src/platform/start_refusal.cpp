/*
 * Keeps one process-wide refusal order, set by one function and used up by the other, under a
 * mutex because they may run on different threads.
 */
#include "platform/start_refusal.h"

#include <mutex>

namespace zv::platform {
namespace {

struct Refusal {
    std::mutex mutex;
    std::filesystem::path file_name;
    int code = 0;
    int times = 0;
};

Refusal& refusal() {
    static Refusal shared;
    return shared;
}

}  // namespace

void refuse_process_starts_for_tests(const std::filesystem::path& file_name, int code, int times) {
    Refusal& shared = refusal();
    std::lock_guard lock(shared.mutex);
    shared.file_name = file_name;
    shared.code = code;
    shared.times = times;
}

int refused_start_code(const std::filesystem::path& program) {
    Refusal& shared = refusal();
    std::lock_guard lock(shared.mutex);
    // Only the last path component is compared, so the folder does not matter. With `times` 2, two
    // matching starts get the code and the third gets 0.
    if (shared.times <= 0 || program.filename() != shared.file_name)
        return 0;
    --shared.times;
    return shared.code;
}

}  // namespace zv::platform
