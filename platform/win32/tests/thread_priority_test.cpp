#include <gtest/gtest.h>

#include <thread>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

unsigned record_own_priority(void*) {
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST) ? 0 : 1;
}

TEST(ThreadPriority, IsKeptPerThreadAndReadBackByHandleOrId) {
    // The calling thread and another one keep their own priorities.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_EQ(platform::win32::thread_priority(GetCurrentThreadId()), THREAD_PRIORITY_TIME_CRITICAL);

    DWORD other_id = 0;
    int other_before = 0;
    std::thread([&] {
        other_id = GetCurrentThreadId();
        other_before = GetThreadPriority(GetCurrentThread());
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    }).join();
    EXPECT_EQ(other_before, THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(platform::win32::thread_priority(other_id), THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));

    // A handle of a started thread names that thread, set from either side.
    unsigned id = 0;
    HANDLE thread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, record_own_priority, nullptr, CREATE_SUSPENDED, &id));
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    ResumeThread(thread);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    CloseHandle(thread);
}

TEST(ThreadPriority, RefusesUnknownThreadsAndPriorities) {
    struct refusal {
        const char* name;
        HANDLE thread;
        int priority;
        DWORD error;
    };
    const refusal cases[] = {
        {"priority between the levels", GetCurrentThread(), 7, ERROR_INVALID_PARAMETER},
        {"priority above time critical", GetCurrentThread(), 16, ERROR_INVALID_PARAMETER},
        {"no thread", reinterpret_cast<HANDLE>(std::uintptr_t{0x7777}), THREAD_PRIORITY_HIGHEST,
         ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(SetThreadPriority(c.thread, c.priority));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(GetThreadPriority(reinterpret_cast<HANDLE>(std::uintptr_t{0x7777})), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

}  // namespace
