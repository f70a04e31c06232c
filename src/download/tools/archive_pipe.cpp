/*
 * Carries blocks of bytes from a downloading thread to a reading thread through a bounded queue.
 * push adds blocks and read removes them, each waking the other through one condition variable.
 * The flow finishes when end records the download's result, or when stop_reading makes later
 * pushes succeed without storing anything.
 */
#include "download/tools/archive_pipe.h"

namespace zv::tools {

bool ArchivePipe::push(std::string_view piece) noexcept {
    try {
        std::unique_lock lock(mutex_);
        // Only what is already held is tested, so a piece enters whole and the total can pass
        // kCapacity by nearly one piece.
        changed_.wait(lock, [&] { return stopped_ || held_ < kCapacity; });
        if (stopped_)
            return true;
        pieces_.emplace_back(piece);
        held_ += piece.size();
    } catch (...) {
        return false;
    }
    changed_.notify_all();
    return true;
}

void ArchivePipe::end(bool complete) {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        complete_ = complete;
    }
    changed_.notify_all();
}

ArchivePipe::Read ArchivePipe::read(std::string& block) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_ || !pieces_.empty(); });
        // A broken download ends the reader at once, before what arrived is read: none of it
        // may become a tool.
        if (ended_ && !complete_)
            return Read::Broken;
        if (pieces_.empty())
            return Read::End;
        block = std::move(pieces_.front());
        pieces_.pop_front();
        held_ -= block.size();
    }
    changed_.notify_all();
    return Read::Data;
}

bool ArchivePipe::broken() {
    std::lock_guard lock(mutex_);
    return ended_ && !complete_;
}

void ArchivePipe::stop_reading() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        pieces_.clear();
        held_ = 0;
    }
    changed_.notify_all();
}

}  // namespace zv::tools
