#include "download/tools/parallel_install.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zv::tools {
namespace {

// The group's line, made of what each installation tells. Every installation's calls come
// through here under one mutex, which is also held while the line goes on to the job's
// progress, so that the line never goes back to an older sum.
class Group {
  public:
    Group(ToolProgress& outer, Stage stage, size_t size)
        : outer_(outer),
          line_{stage, Detail::FirstInstall, Measure::Bytes, Figures::DoneOfTotal},
          stage_(stage),
          members_(size) {}

    void begin() {
        std::lock_guard lock(mutex_);
        outer_.step(line_);
        show_sum();
    }

    void member_step(size_t index, const Step& step) {
        std::lock_guard lock(mutex_);
        members_[index].unpacking =
            step.measure == Measure::Bytes ? std::nullopt : std::optional(step.stage);
        refresh();
    }

    void member_bytes(size_t index, std::uint64_t done, std::optional<std::uint64_t> total) {
        std::lock_guard lock(mutex_);
        members_[index].done = done;
        members_[index].total = total.value_or(0);
        show_sum();
    }

    // Once the installation's run returned.
    void member_ended(size_t index) {
        std::lock_guard lock(mutex_);
        members_[index].ended = true;
        refresh();
    }

    // The last line holds the whole sum, whichever installation ended last.
    void end() {
        std::lock_guard lock(mutex_);
        show_sum();
    }

    bool stopping() const noexcept { return stop_.load() || outer_.cancelled(); }
    void stop() noexcept { stop_ = true; }

  private:
    struct Member {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        std::optional<Stage> unpacking;  // its stage while it shows no measure
        bool ended = false;
    };

    // Unpacking shows no measure; while nothing else is at work, its stage is the step. Once
    // every installation has ended, the line stays with the last one: no step shows twice.
    void refresh() {
        std::optional<Stage> unpacking;
        bool any_at_work = false;
        for (const Member& member : members_) {
            if (member.ended)
                continue;
            if (!member.unpacking) {
                unpacking.reset();
                any_at_work = true;
                break;
            }
            if (!any_at_work)
                unpacking = member.unpacking;
            any_at_work = true;
        }
        if (!any_at_work)
            return;
        Step line = line_;
        line.stage = unpacking.value_or(stage_);
        line.detail = unpacking ? Detail::Keep : Detail::FirstInstall;
        line.measure = unpacking ? Measure::Unpacking : Measure::Bytes;
        if (line.stage != line_.stage) {
            line_ = line;
            outer_.step(line_);
        }
        show_sum();
    }

    void show_sum() {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        for (const Member& member : members_) {
            done += member.done;
            total += member.total;
        }
        outer_.bytes(done, total > 0 ? std::optional(total) : std::nullopt);
    }

    ToolProgress& outer_;
    std::mutex mutex_;
    Step line_;
    const Stage stage_;
    std::vector<Member> members_;
    std::atomic<bool> stop_ = false;
};

// One installation's progress, told to its group.
class MemberProgress final : public ToolProgress {
  public:
    MemberProgress(Group& group, size_t index) : group_(group), index_(index) {}
    void step(const Step& step) noexcept override {
        try {
            group_.member_step(index_, step);
        } catch (...) {
        }
    }
    void bytes(std::uint64_t done, std::optional<std::uint64_t> total) noexcept override {
        try {
            group_.member_bytes(index_, done, total);
        } catch (...) {
        }
    }
    bool cancelled() const noexcept override { return group_.stopping(); }

  private:
    Group& group_;
    size_t index_;
};

}  // namespace

Result<std::vector<Status>> install_in_parallel(ToolProgress& progress, Stage stage,
                                                const std::vector<ParallelInstall>& installs) {
    Group group(progress, stage, installs.size());
    group.begin();
    std::vector<Status> statuses(installs.size(), Status(Ok{}));
    std::mutex mutex;
    std::optional<Error> first_failure;
    bool cancelled = false;

    std::vector<std::thread> threads;
    for (size_t i = 0; i < installs.size(); ++i) {
        threads.emplace_back([&, i] {
            MemberProgress own(group, i);
            Status status = installs[i].run(own);
            {
                std::lock_guard lock(mutex);
                // Once the job is cancelled, whatever stops an installation is that cancel.
                const bool cancel = !status && (status.cancelled() || progress.cancelled());
                cancelled = cancelled || cancel;
                if (!status && !cancel && installs[i].need == Need::Required && !first_failure) {
                    first_failure = status.failure();
                    group.stop();
                }
                statuses[i] = std::move(status);
            }
            group.member_ended(i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    group.end();
    if (first_failure)
        return *first_failure;
    if (cancelled)
        return cancellation();
    return statuses;
}

}  // namespace zv::tools
