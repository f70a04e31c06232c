#pragma once
// A download's body handed to an archive reader while it arrives, so that a format read front to
// back (a tar.xz) is unpacked during the download rather than after it. The pipe holds a few
// MiB: a reader that falls behind holds up the download, never memory.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace zv::tools {

class ArchivePipe {
  public:
    ArchivePipe() = default;
    ArchivePipe(const ArchivePipe&) = delete;
    ArchivePipe& operator=(const ArchivePipe&) = delete;

    // The download's thread. Hands `piece` on, waiting while the pipe is full. Once the reader
    // has stopped (see stop_reading), pieces are dropped: the download goes on to its checksum.
    // False when the copy could not be made.
    bool push(std::string_view piece) noexcept;
    // The download's side, once it ended: `complete` when the whole body arrived and matched its
    // checksum; otherwise the reader's next read fails.
    void end(bool complete);

    enum class Read { Data, End, Broken };
    // The reader's thread. The next block into `block` (Data), waiting for one; End once the whole
    // body was read; Broken when the download ended without it.
    Read read(std::string& block);
    // The reader's thread, once it reads no more (done or failed).
    void stop_reading();
    // Any thread. True once the download ended without the whole body.
    bool broken();

  private:
    static constexpr size_t kCapacity = 8 << 20;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    size_t held_ = 0;
    bool ended_ = false;
    bool complete_ = false;
    bool stopped_ = false;
};

}  // namespace zv::tools
