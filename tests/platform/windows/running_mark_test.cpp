// The mark the installer and the uninstaller look for: the session's mutex of the program's
// name, there while a mark is held (two copies of the program included) and gone after.
#include "platform/running_mark.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

namespace zv::platform {
namespace {

// What the installer asks (SYNCHRONIZE access, as its OpenMutexW call does).
bool mark_seen() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\ZvMarkTest");
    if (mutex == nullptr)
        return false;
    CloseHandle(mutex);
    return true;
}

TEST(RunningMark, IsTheSessionsMutexWhileAnyCopyHoldsIt) {
    EXPECT_FALSE(mark_seen());
    std::optional<RunningMark> first(std::in_place, "ZvMarkTest");
    EXPECT_TRUE(mark_seen());
    {
        const RunningMark second("ZvMarkTest");
        first.reset();
        EXPECT_TRUE(mark_seen());
    }
    EXPECT_FALSE(mark_seen());
}

}  // namespace
}  // namespace zv::platform
