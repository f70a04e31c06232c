/*
 * Turns the exception std::thread throws when it cannot start into a returned Error.
 */
#include "download/job/run/thread_launch.h"

#include <system_error>
#include <thread>

namespace zv::job {

Status start_detached_thread(ThreadBody body) {
    try {
        std::thread(std::move(body)).detach();
        return Ok{};
    } catch (const std::system_error& error) {
        return Error{error.code().message()};
    }
}

}  // namespace zv::job
