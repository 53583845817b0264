#include <gtest/gtest.h>

#include "platform/win32/win32.hpp"

namespace {

TEST(ForegroundLock, LocksUnlocksAndRefusesUnknownCodes) {
    platform::win32::reset_foreground_lock();
    EXPECT_FALSE(platform::win32::foreground_locked());
    ASSERT_TRUE(LockSetForegroundWindow(LSFW_LOCK));
    EXPECT_TRUE(platform::win32::foreground_locked());
    // An unknown code changes nothing.
    SetLastError(0);
    EXPECT_FALSE(LockSetForegroundWindow(3));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(platform::win32::foreground_locked());
    ASSERT_TRUE(LockSetForegroundWindow(LSFW_UNLOCK));
    EXPECT_FALSE(platform::win32::foreground_locked());
}

}  // namespace
