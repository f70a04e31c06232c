#pragma once
// Whether someone else holds a lock file at this moment, as the lock tests ask it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_lock.h"

namespace zv::test {

// True when another owner holds the lock on `path`; an attempt that fails is a test failure.
inline bool held_elsewhere(const std::filesystem::path& path) {
    auto attempt = platform::FileLock::try_acquire(path);
    EXPECT_TRUE(attempt.ok()) << attempt.error();
    return attempt.ok() && !attempt.value().has_value();
}

}  // namespace zv::test
