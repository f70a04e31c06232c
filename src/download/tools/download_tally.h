#pragma once
// The bytes of several downloads that run at once, summed for one progress line: each download
// counts what arrives in a slot of its own, the thread that shows the line reads the sum.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace zv::tools {

class DownloadTally {
  public:
    explicit DownloadTally(size_t downloads) : slots_(downloads) {}
    DownloadTally(const DownloadTally&) = delete;
    DownloadTally& operator=(const DownloadTally&) = delete;

    // Any thread, the one download of `slot`. Its size, once its response says it; a download
    // that starts again (a retry) begins at nothing.
    void begin(size_t slot, std::optional<std::uint64_t> total);
    // Any thread, the one download of `slot`: `bytes` more arrived.
    void add(size_t slot, std::uint64_t bytes);

    struct Sum {
        std::uint64_t done = 0;   // over every slot
        std::uint64_t total = 0;  // of the sizes known so far
    };
    // Any thread.
    Sum sum() const;

  private:
    struct Slot {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
};

// Where one download counts its bytes; no tally: only its own progress line.
struct TallySlot {
    DownloadTally* tally = nullptr;
    size_t slot = 0;
};

}  // namespace zv::tools
