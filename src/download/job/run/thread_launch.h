#pragma once
// Starting the detached threads of a job, with a failure reported as a value.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/result.h"

namespace zv::job {

// A move-only piece of work for a new thread (it may own pipes and queue ends).
class ThreadBody {
  public:
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, ThreadBody>) ThreadBody(F work)
        : work_(std::make_unique<Work<F>>(std::move(work))) {}
    void operator()() { work_->run(); }

  private:
    struct Base {
        virtual ~Base() = default;
        virtual void run() = 0;
    };
    template <class F>
    struct Work final : Base {
        explicit Work(F f) : f(std::move(f)) {}
        void run() override { f(); }
        F f;
    };
    std::unique_ptr<Base> work_;
};

// Runs `body` on a new detached thread with the default stack size. The error is the OS error
// text when the thread cannot be created; `body` is then destroyed without running.
Status start_detached_thread(ThreadBody body);

// How a job starts its threads. The program always uses start_detached_thread; tests hand in
// one that refuses, to see how a job copes.
using ThreadLauncher = std::function<Status(ThreadBody)>;

}  // namespace zv::job
