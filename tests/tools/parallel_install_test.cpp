#include "download/tools/parallel_install.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zv::tools {
namespace {

// Notes what the group tells the job; the test decides when the job is cancelled.
class Recorder final : public ToolProgress {
  public:
    void step(const Step& step) noexcept override {
        std::lock_guard lock(mutex_);
        steps_.push_back(step);
    }
    void bytes(std::uint64_t done, std::optional<std::uint64_t> total) noexcept override {
        std::lock_guard lock(mutex_);
        last_bytes_ = {done, total.value_or(0)};
    }
    bool cancelled() const noexcept override { return cancel_.load(); }

    void cancel() { cancel_ = true; }
    std::vector<Step> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }
    std::pair<std::uint64_t, std::uint64_t> last_bytes() const {
        std::lock_guard lock(mutex_);
        return last_bytes_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Step> steps_;
    std::pair<std::uint64_t, std::uint64_t> last_bytes_;
    std::atomic<bool> cancel_ = false;
};

Status cancel_status() {
    return cancellation();
}

// Waits until the group tells the installation to stop; the test holds it there.
Status until_stopped(ToolProgress& own) {
    while (!own.cancelled())
        std::this_thread::yield();
    return cancel_status();
}

TEST(ParallelInstall, SumsTheBytesOfEveryInstallationUnderOneLine) {
    Recorder job;
    std::promise<void> first_counted;
    const std::vector<ParallelInstall> installs = {
        {[&](ToolProgress& own) -> Status {
            own.step({Stage::InstallYtdlp, Detail::FirstInstall, Measure::Bytes});
            own.bytes(10, 100);
            first_counted.set_value();
            return Ok{};
        }},
        {[&](ToolProgress& own) -> Status {
            first_counted.get_future().wait();
            own.step({Stage::InstallFfmpeg, Detail::FirstInstall, Measure::Bytes});
            own.bytes(5, 50);
            return Ok{};
        }},
    };
    auto result = install_in_parallel(job, Stage::InstallTools, installs);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value().size(), 2u);
    EXPECT_EQ(job.last_bytes(), (std::pair<std::uint64_t, std::uint64_t>{15, 150}));
    const std::vector<Step> steps = job.steps();
    ASSERT_EQ(steps.size(), 1u) << "the members' own headlines are not the group's";
    EXPECT_EQ(steps.front(), (Step{Stage::InstallTools, Detail::FirstInstall, Measure::Bytes,
                                   Figures::DoneOfTotal}));
}

TEST(ParallelInstall, ShowsTheUnpackingOnceNothingElseDownloads) {
    Recorder job;
    std::promise<void> downloaded;
    const std::vector<ParallelInstall> installs = {
        {[&](ToolProgress& own) -> Status {
            own.step({Stage::InstallYtdlp, Detail::FirstInstall, Measure::Bytes});
            downloaded.get_future().wait();
            own.step({Stage::ExtractYtdlp, Detail::Keep, Measure::Unpacking});
            return Ok{};
        }},
        {[&](ToolProgress& own) -> Status {
            own.step({Stage::InstallFfmpeg, Detail::FirstInstall, Measure::Bytes});
            own.step({Stage::ExtractFfmpeg, Detail::Keep, Measure::Unpacking});
            downloaded.set_value();
            return Ok{};
        }},
    };
    ASSERT_TRUE(install_in_parallel(job, Stage::InstallTools, installs).ok());
    const std::vector<Step> steps = job.steps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0].stage, Stage::InstallTools);
    // ffmpeg unpacks while yt-dlp still downloads: the group's headline stays until yt-dlp too
    // shows no measure, and then it is yt-dlp's, the first still at work. (ffmpeg's may follow
    // when yt-dlp ends first.)
    EXPECT_EQ(steps[1],
              (Step{Stage::ExtractYtdlp, Detail::Keep, Measure::Unpacking, Figures::DoneOfTotal}));
}

TEST(ParallelInstall, ARequiredFailureStopsTheOthersAndIsTheGroups) {
    Recorder job;
    const std::vector<ParallelInstall> installs = {
        {until_stopped},
        {[](ToolProgress&) -> Status { return Error{"PAS DE CONNEXION INTERNET"}; }},
        {until_stopped, Need::Optional},
    };
    auto result = install_in_parallel(job, Stage::InstallTools, installs);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "PAS DE CONNEXION INTERNET");
}

TEST(ParallelInstall, AnOptionalFailureLeavesTheOthersAtWork) {
    Recorder job;
    std::promise<void> optional_ended;
    const std::vector<ParallelInstall> installs = {
        {[&](ToolProgress& own) -> Status {
            optional_ended.get_future().wait();
            return own.cancelled() ? cancel_status() : Status(Ok{});
        }},
        {[&](ToolProgress&) -> Status {
             optional_ended.set_value();
             return Error{"deno introuvable dans l'archive"};
         },
         Need::Optional},
    };
    auto result = install_in_parallel(job, Stage::InstallTools, installs);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result.value()[0].ok());
    EXPECT_EQ(result.value()[1].error(), "deno introuvable dans l'archive");
}

TEST(ParallelInstall, TheJobsCancelReachesEveryInstallation) {
    Recorder job;
    std::atomic<int> started = 0;
    auto counted = [&](ToolProgress& own) {
        if (++started == 2)
            job.cancel();
        return until_stopped(own);
    };
    const std::vector<ParallelInstall> installs = {{counted}, {counted, Need::Optional}};
    auto result = install_in_parallel(job, Stage::InstallTools, installs);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
}

}  // namespace
}  // namespace zv::tools
