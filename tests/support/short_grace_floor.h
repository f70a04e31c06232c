#pragma once
// The program's rate floor with a grace of 3 s in place of its 10, for the tests of a transfer
// that stalls or trickles: they see it given up without waiting out the program's grace. A
// transfer from the tests' own server brings its first bytes well within 3 s even on a busy
// machine, so the other downloads of the same setup still pass.
#include <chrono>

#include "download/tools/rate_floor.h"

namespace zv::test {

inline constexpr tools::RateFloor SHORT_GRACE_FLOOR{
    tools::TRANSFER_FLOOR.bytes_per_second, tools::TRANSFER_FLOOR.window, std::chrono::seconds(3)};

}  // namespace zv::test
