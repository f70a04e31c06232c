#pragma once
// Writes a stream of pieces to a file and takes its SHA-256, each on a thread of its own, so that
// neither the disk nor the digest holds up the network and the two do not hold up each other:
// the transfer goes at the pace of the slowest of the three, as a shell pipeline of the three
// tools would. Both threads read the same buffers; a buffer is free again when both are done
// with it. The threads live no longer than the object: they are joined by finish(), abandon()
// or the destructor. They are told to stop through a flag under the mutex, not a stop_token:
// MinGW's GCC 12 library waits for a stop callback to end through an atomic wait that can miss
// its wake-up on Windows, which left the stopping thread waiting for ever.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/open_file.h"
#include "platform/result.h"

namespace zv::tools {

class BackgroundWriter {
  public:
    explicit BackgroundWriter(platform::OpenFile file);
    ~BackgroundWriter();  // abandons what is still pending
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Copies `piece` into the next free buffers, waiting while all are in use. False once a
    // write has failed (noticed when a buffer is taken); finish() then tells why. The calls
    // to append and finish come from one thread.
    bool append(std::string_view piece);
    // Writes everything appended, closes the file and returns the SHA-256 of the data as
    // 64 lower-case hex digits, or the first write's or the close's error text.
    Result<std::string> finish();
    // Drops what is pending and closes the file without reporting anything.
    void abandon();

  private:
    struct Filled {
        size_t buffer;
        size_t size;
    };
    enum class Work { Write, Hash };
    void run(Work work);
    void hand_over_current();
    // With the mutex held: the thread doing `work` is done with `buffer`.
    void release(size_t buffer);

    platform::OpenFile file_;
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Filled> to_write_;  // in order, for the writing thread
    std::deque<Filled> to_hash_;   // the same buffers, for the hashing thread
    std::vector<int> readers_;     // per buffer: how many of the two threads still read it
    std::vector<size_t> free_;     // for append
    // The buffer append is filling: the appending thread's alone, so not under the mutex.
    std::optional<size_t> current_;
    size_t current_size_ = 0;
    bool closing_ = false;
    bool stopping_ = false;  // abandon(): the threads end without finishing their queues
    std::string error_;      // the first failure; later data is dropped
    std::string digest_;
    std::thread writer_;
    std::thread hasher_;
};

}  // namespace zv::tools
