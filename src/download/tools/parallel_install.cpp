#include "download/tools/parallel_install.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "download/shared/text_format.h"
#include "download/tools/recent_speed.h"

namespace zv::tools {
namespace {

using Clock = std::chrono::steady_clock;

// How often the line is refreshed and the cancel looked at, as a download's own line is.
constexpr auto kTick = std::chrono::milliseconds(100);

struct Running {
    job::SharedJob job;
    bool ended = false;  // under the group's mutex
};

void request_cancel(job::SharedJob& job) {
    job.with_lock([](job::JobState& state) { state.cancel_requested = true; });
}

std::string sum_detail(const DownloadTally::Sum& sum, double speed) {
    if (sum.done == 0)
        return "PREMIER LANCEMENT, UNE SEULE FOIS";
    std::string size = job::format_size(static_cast<double>(sum.done));
    if (sum.total > 0)
        size += " / " + job::format_size(static_cast<double>(sum.total));
    return "PREMIER LANCEMENT \u00B7 " + size + " \u00B7 " + job::format_speed(speed);
}

// The group's line: `step` with the sum of the downloads.
void show_sum(job::SharedJob& job, std::string step, bool indeterminate, const DownloadTally& tally,
              RecentSpeed& speed) {
    const DownloadTally::Sum sum = tally.sum();
    std::string detail = sum_detail(sum, speed.update(Clock::now(), sum.done));
    job.with_lock([&](job::JobState& state) {
        state.stage = std::move(step);
        state.detail = std::move(detail);
        if (sum.total > 0) {
            state.progress =
                static_cast<float>(static_cast<double>(sum.done) / static_cast<double>(sum.total));
        }
        state.indeterminate = indeterminate;
    });
}

}  // namespace

Result<std::vector<Status>> install_in_parallel(job::SharedJob& job, std::string_view stage,
                                                const std::vector<ParallelInstall>& installs) {
    DownloadTally tally(installs.size());
    std::vector<std::unique_ptr<Running>> running;
    for (size_t i = 0; i < installs.size(); ++i)
        running.push_back(std::make_unique<Running>());
    std::vector<Status> statuses(installs.size(), Status(Ok{}));
    std::mutex mutex;
    std::condition_variable changed;
    size_t left = installs.size();
    std::optional<std::string> first_failure;

    std::vector<std::thread> threads;
    for (size_t i = 0; i < installs.size(); ++i) {
        threads.emplace_back([&, i] {
            Status status = installs[i].run(running[i]->job, TallySlot{&tally, i});
            {
                std::lock_guard lock(mutex);
                const bool failed_itself = !status && status.error() != job::CANCEL_MARKER;
                if (failed_itself && installs[i].need == Need::Required && !first_failure)
                    first_failure = status.error();
                statuses[i] = std::move(status);
                running[i]->ended = true;
                --left;
            }
            changed.notify_all();
        });
    }

    RecentSpeed speed(Clock::now());
    bool cancelled = false;
    bool stopping = false;
    // Once only unpacking is left, the headline stays with it: no step shows twice.
    std::string step(stage);
    while (true) {
        std::vector<job::SharedJob*> at_work;
        bool failed = false;
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, kTick, [&] { return left == 0; });
            if (left == 0)
                break;
            failed = first_failure.has_value();
            for (const auto& one : running) {
                if (!one->ended)
                    at_work.push_back(&one->job);
            }
        }
        if (!stopping && (failed || job::cancel_was_requested(job))) {
            cancelled = !failed;
            stopping = true;
            for (const auto& one : running)
                request_cancel(one->job);
        }
        // Unpacking shows no measure; while nothing else is at work, its stage is the step.
        std::optional<std::string> unpacking;
        for (job::SharedJob* one : at_work) {
            const job::JobState state = one->snapshot();
            if (!state.indeterminate) {
                unpacking.reset();
                break;
            }
            if (!unpacking)
                unpacking = state.stage;
        }
        step = unpacking ? *unpacking : std::string(stage);
        show_sum(job, step, unpacking.has_value(), tally, speed);
    }
    for (std::thread& thread : threads)
        thread.join();
    // The last line holds the whole sum, whichever installation ended last.
    show_sum(job, step, step != stage, tally, speed);
    if (cancelled)
        return Error{std::string(job::CANCEL_MARKER)};
    if (first_failure)
        return Error{*first_failure};
    return statuses;
}

}  // namespace zv::tools
