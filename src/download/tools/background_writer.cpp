/*
 * Copies incoming bytes into a fixed set of buffers that two threads consume in parallel, one
 * writing the file and the other computing the digest. append takes a free buffer, fills it and
 * hands it to both queues; once both threads have released it, it returns to the free list. One
 * mutex and one condition variable guard the queues, counts and flags. finish lets the queues
 * drain and gives the digest, whereas abandon ends the threads with work still queued.
 */
#include "download/tools/background_writer.h"

#include <algorithm>
#include <cstring>

#include "download/tools/sha256.h"

namespace zv::tools {
namespace {

// Eight buffers of 256 KiB: enough to ride out a slow write, little enough to stay small.
constexpr size_t kBufferSize = 256 * 1024;
constexpr size_t kBufferCount = 8;

}  // namespace

BackgroundWriter::BackgroundWriter(platform::OpenFile file)
    : file_(std::move(file)), readers_(kBufferCount, 0) {
    for (size_t i = 0; i < kBufferCount; ++i) {
        buffers_.push_back(std::make_unique<char[]>(kBufferSize));
        free_.push_back(i);
    }
    writer_ = std::thread([this] { run(Work::Write); });
    try {
        hasher_ = std::thread([this] { run(Work::Hash); });
    } catch (...) {
        // The destructor does not run when a constructor throws, so the writing thread already
        // started has to be joined here.
        abandon();  // a joinable thread must not be destroyed
        throw;
    }
}

BackgroundWriter::~BackgroundWriter() {
    abandon();
}

bool BackgroundWriter::append(std::string_view piece) {
    while (!piece.empty()) {
        if (!current_) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !free_.empty() || !error_.empty(); });
            if (!error_.empty())
                return false;
            current_ = free_.back();
            free_.pop_back();
            current_size_ = 0;
        }
        // The buffer being filled belongs to this thread alone until it is handed over.
        const size_t count = std::min(piece.size(), kBufferSize - current_size_);
        std::memcpy(buffers_[*current_].get() + current_size_, piece.data(), count);
        current_size_ += count;
        piece.remove_prefix(count);
        if (current_size_ == kBufferSize)
            hand_over_current();
    }
    return true;
}

void BackgroundWriter::hand_over_current() {
    std::lock_guard lock(mutex_);
    to_write_.push_back({*current_, current_size_});
    to_hash_.push_back({*current_, current_size_});
    // Set under the same lock as the two queue entries, so neither thread can release the buffer
    // before its count is 2.
    readers_[*current_] = 2;
    current_.reset();
    changed_.notify_all();
}

Result<std::string> BackgroundWriter::finish() {
    if (current_)
        hand_over_current();
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        changed_.notify_all();
    }
    // Once both threads are joined, error_, digest_ and file_ belong to the caller alone and are
    // used without the lock.
    if (writer_.joinable())
        writer_.join();
    if (hasher_.joinable())
        hasher_.join();
    if (error_.empty()) {
        if (Status closed = file_.close(); !closed)
            error_ = closed.error();
    }
    if (!error_.empty())
        return Error{error_};
    return digest_;
}

void BackgroundWriter::abandon() {
    // After finish has joined both threads this returns at once, so the destructor does not close
    // the file again.
    if (!writer_.joinable() && !hasher_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    for (std::thread* thread : {&writer_, &hasher_}) {
        if (thread->joinable())
            thread->join();
    }
    (void)file_.close();
}

void BackgroundWriter::release(size_t buffer) {
    // The first thread to finish takes the count from 2 to 1; the second takes it to 0 and frees
    // the buffer.
    if (--readers_[buffer] == 0) {
        free_.push_back(buffer);
        changed_.notify_all();
    }
}

void BackgroundWriter::run(Work work) {
    Sha256 digest;
    std::deque<Filled>& queue = work == Work::Write ? to_write_ : to_hash_;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !queue.empty() || closing_; });
        if (stopping_)
            return;
        // The queue is tested after the wait rather than closing_, so buffers handed over before
        // closing are still processed.
        if (queue.empty())
            break;  // closing, and everything is done
        const Filled next = queue.front();
        queue.pop_front();
        // After a failed write the data is dropped: the file is lost anyway.
        if (error_.empty()) {
            // The slow work runs unlocked: this buffer's count is still above zero, so append
            // cannot be given it meanwhile.
            lock.unlock();
            const std::string_view data(buffers_[next.buffer].get(), next.size);
            Status written = Ok{};
            if (work == Work::Write)
                written = file_.write_all(data);
            else
                digest.update(data);
            lock.lock();
            if (!written && error_.empty())
                error_ = written.error();
        }
        release(next.buffer);
    }
    lock.unlock();
    if (work == Work::Hash)
        digest_ = digest.hex_digest();
}

}  // namespace zv::tools
