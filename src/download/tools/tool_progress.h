#pragma once
// What the tools say while they work: the step they are at, the bytes of a download, and the
// question whether to stop. They know nothing of the job's record or of its words; whoever runs
// them turns a step into the line the user reads (see tool_wording.h).
#include <cstdint>
#include <optional>

namespace zv::tools {

// The headline of a step.
enum class Stage {
    InstallYtdlp,
    RepairYtdlp,
    UpdateYtdlp,
    CheckYtdlp,
    InstallFfmpeg,
    InstallDeno,
    InstallTools,  // several tools fetched at once
    ExtractYtdlp,
    ExtractFfmpeg,
    ExtractDeno,
};

// The line under the headline when a step begins.
enum class Detail {
    Keep,              // as it was
    Clear,             // empty
    FirstInstall,      // the tool is missing: the job cannot run before it is in place
    Update,            // a newer release of a tool that is there
    Repair,            // the tool's files are damaged and it is installed again
    WaitingForWindow,  // another window of this program is installing
};

enum class Measure {
    Bytes,      // from 0, by the bytes that follow
    Waiting,    // nothing to measure, from 0
    Unpacking,  // nothing to measure, the bar left where it was
};

// How the bytes of a download read.
enum class Figures {
    Done,         // what arrived: one download
    DoneOfTotal,  // what arrived of what is known to come: several downloads summed
};

struct Step {
    Stage stage = Stage::InstallYtdlp;
    Detail detail = Detail::Keep;
    Measure measure = Measure::Bytes;
    Figures figures = Figures::Done;
    bool operator==(const Step&) const = default;
};

// The worker calls step and bytes from one thread at a time; cancelled may be asked from any
// thread. None of them may throw.
class ToolProgress {
  public:
    virtual ~ToolProgress() = default;
    virtual void step(const Step& step) noexcept = 0;
    // The current step's download has `done` bytes in all (never fewer than before within a
    // step), of `total` when its size is known.
    virtual void bytes(std::uint64_t done, std::optional<std::uint64_t> total) noexcept = 0;
    // Whether the job asked the tools to stop.
    virtual bool cancelled() const noexcept = 0;
};

}  // namespace zv::tools
