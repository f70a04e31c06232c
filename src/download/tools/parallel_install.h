#pragma once
// Several first installations at once, each on a thread of its own with a record of its own, shown
// in the job's record as one line: the sum of their downloads. Fetching the tools one after the
// other leaves most of a connection idle, since a release host limits each connection.
#include <functional>
#include <string_view>
#include <vector>

#include "download/shared/shared_job.h"
#include "download/tools/download_tally.h"
#include "platform/result.h"

namespace zv::tools {

enum class Need {
    Required,  // its failure ends the others and is the group's
    Optional,  // its failure is its own: the others go on
};

struct ParallelInstall {
    // Called on a thread of its own with a record of its own, whose cancel the group requests;
    // counts its download's bytes in `slot`. Must not throw.
    std::function<Status(job::SharedJob& job, TallySlot slot)> run;
    Need need = Need::Required;
};

// Worker thread, with the install lock held. Runs every installation at once and waits for all
// of them. Meanwhile shows `stage` in `job` with the sum of the downloads ("PREMIER LANCEMENT ·
// 12,0 MO / 80,0 MO · 4,0 MO/S", of the sizes known so far) and, while every installation still
// at work is unpacking, that one's stage with indeterminate progress. A cancel in `job`, or the
// failure of a required installation, requests the cancel of all the others; the call returns
// once each has ended, so nothing is still writing in bin_dir() then.
//
// Each installation's own status, in order. Errors: CANCEL_MARKER for a cancel in `job`, else
// the first failure of a required installation, as it came.
Result<std::vector<Status>> install_in_parallel(job::SharedJob& job, std::string_view stage,
                                                const std::vector<ParallelInstall>& installs);

}  // namespace zv::tools
