#pragma once
// Several first installations at once, each on a thread of its own, told to the job as one line:
// the sum of their downloads. Fetching the tools one after the other leaves most of a connection
// idle, since a release host limits each connection.
#include <functional>
#include <vector>

#include "download/tools/tool_progress.h"
#include "platform/result.h"

namespace zv::tools {

enum class Need {
    Required,  // its failure ends the others and is the group's
    Optional,  // its failure is its own: the others go on
};

struct ParallelInstall {
    // Called on a thread of its own with a progress of its own, which the group sums and through
    // which it asks the installation to stop. Must not throw.
    std::function<Status(ToolProgress& progress)> run;
    Need need = Need::Required;
};

// Worker thread, with the install lock held. Runs every installation at once and waits for all
// of them. Meanwhile tells `progress` the step `stage` with the sum of the downloads (of the
// sizes known so far, Figures::DoneOfTotal) and, while every installation still at work is
// unpacking, that one's step with nothing to measure; each change of an installation's
// progress refreshes the line. A cancel `progress` reports, or the failure of a required
// installation, stops all the others; the call returns once each has ended, so nothing is still
// writing in bin_dir() then.
//
// Each installation's own status, in order. Errors: a cancel for a cancel `progress`
// reports, else the first failure of a required installation, as it came.
Result<std::vector<Status>> install_in_parallel(ToolProgress& progress, Stage stage,
                                                const std::vector<ParallelInstall>& installs);

}  // namespace zv::tools
