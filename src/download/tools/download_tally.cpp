/*
 * Adds up the progress of several downloads, one slot each, under a mutex; an unknown total counts
 * as 0, so the summed bytes done can exceed the summed total.
 */
#include "download/tools/download_tally.h"

namespace zv::tools {

void DownloadTally::begin(size_t slot, std::optional<std::uint64_t> total) {
    std::lock_guard lock(mutex_);
    slots_.at(slot) = {0, total.value_or(0)};
}

void DownloadTally::add(size_t slot, std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    slots_.at(slot).done += bytes;
}

DownloadTally::Sum DownloadTally::sum() const {
    std::lock_guard lock(mutex_);
    Sum sum;
    for (const Slot& slot : slots_) {
        sum.done += slot.done;
        sum.total += slot.total;
    }
    return sum;
}

}  // namespace zv::tools
