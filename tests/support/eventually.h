#pragma once
// Bounded waiting for something another thread or process does.
#include <chrono>
#include <thread>

namespace zv::test {

// Polls `condition` every few milliseconds until it holds (true) or `timeout` passed (false).
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace zv::test
