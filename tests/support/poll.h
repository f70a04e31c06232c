#pragma once
// Bounded waiting for tests: poll a condition until it holds or a deadline passes.
#include <chrono>
#include <thread>

namespace zv::test {

// True as soon as `condition()` is true; false when it is still false after `limit`.
template <class Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace zv::test
