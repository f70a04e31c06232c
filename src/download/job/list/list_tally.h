#pragma once
// How a finished list is counted on screen. Pure, callable from any thread.
#include <string>

#include "download/shared/shared_job.h"

namespace zv::job {

// "12 / 12 TÉLÉCHARGÉS", or with failures "11 / 12 TÉLÉCHARGÉS · 1 ÉCHEC" ("· 2 ÉCHECS").
std::string list_tally_text(const ListSummary& summary);

}  // namespace zv::job
