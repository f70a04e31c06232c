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

BackgroundWriter::BackgroundWriter(platform::OpenFile file) : file_(std::move(file)) {
    for (size_t i = 0; i < kBufferCount; ++i) {
        buffers_.push_back(std::make_unique<char[]>(kBufferSize));
        free_.push_back(i);
    }
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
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
    filled_.push_back({*current_, current_size_});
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
    if (thread_.joinable())
        thread_.join();
    if (error_.empty()) {
        if (Status closed = file_.close(); !closed)
            error_ = closed.error();
    }
    if (!error_.empty())
        return Error{error_};
    return digest_;
}

void BackgroundWriter::abandon() {
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    thread_.join();
    (void)file_.close();
}

void BackgroundWriter::run(std::stop_token stop) {
    Sha256 digest;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, stop, [&] { return !filled_.empty() || closing_; });
        if (stop.stop_requested())
            return;
        if (filled_.empty())
            break;  // closing, and everything is written
        const Filled next = filled_.front();
        filled_.pop_front();
        if (error_.empty()) {
            lock.unlock();
            const std::string_view data(buffers_[next.buffer].get(), next.size);
            Status written = file_.write_all(data);
            if (written)
                digest.update(data);
            lock.lock();
            if (!written)
                error_ = written.error();
        }
        free_.push_back(next.buffer);
        changed_.notify_all();
    }
    lock.unlock();
    digest_ = digest.hex_digest();
}

}  // namespace zv::tools
