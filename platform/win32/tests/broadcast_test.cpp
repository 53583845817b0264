#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/zel/tests/temp_folder.hpp"
#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

struct received {
    HWND hwnd;
    UINT message;
    WPARAM w_param;
    LPARAM l_param;
};
std::vector<received> log_;  // only this thread's windows write here

LRESULT recording_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message >= 0xC000) log_.push_back({hwnd, message, w, l});
    return DefWindowProcA(hwnd, message, w, l);
}

class Broadcast : public ::testing::Test {
protected:
    Broadcast() {
        platform::win32::reset_windows();
        platform::win32::clear_notify_messages();
        log_.clear();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = recording_procedure;
        c.lpszClassName = "broadcast_test_class";
        atom_ = RegisterClassExA(&c);
    }
    ~Broadcast() override {
        platform::win32::reset_windows();
        unsetenv("PLATFORM_TRACE");
    }
    HWND create() {
        return CreateWindowExA(0, MAKEINTATOM(atom_), "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    }

    platform::scoped_faults faults_;
    ATOM atom_ = 0;
};

TEST_F(Broadcast, RegisteredIdsAreStablePerNameAndInTheRegisteredRange) {
    const UINT a = RegisterWindowMessageA("BroadcastTestProgress");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("broadcasttestPROGRESS"), a);
    EXPECT_EQ(RegisterWindowMessageW(L"BroadcastTestProgress"), a);
    const UINT b = RegisterWindowMessageA("BroadcastTestOther");
    EXPECT_NE(b, a);
    EXPECT_EQ(platform::win32::registered_message_name(a), "BroadcastTestProgress");
    EXPECT_EQ(platform::win32::registered_message_name(WM_USER), "");

    for (LPCSTR bad : {static_cast<LPCSTR>(nullptr), ""}) {
        SetLastError(0);
        EXPECT_EQ(RegisterWindowMessageA(bad), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    platform::inject_fault("RegisterWindowMessageA", ERROR_NOT_ENOUGH_MEMORY, 1);
    EXPECT_EQ(RegisterWindowMessageA("BroadcastTestProgress"), 0u);
}

TEST_F(Broadcast, ReachesEveryTopLevelWindowAndOtherThreadsWithoutWaiting) {
    const UINT id = RegisterWindowMessageA("BroadcastTestProgress");
    HWND first = create();
    HWND second = create();
    ASSERT_TRUE(first && second);

    // A window of another thread gets it when that thread next looks at its
    // queue; the sender does not wait for that.
    std::vector<received> other_log;
    HWND other = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    bool created = false, sent = false;
    std::thread owner([&] {
        other = create();
        {
            std::lock_guard guard(lock);
            created = true;
        }
        changed.notify_all();
        std::unique_lock wait(lock);
        changed.wait(wait, [&] { return sent; });
        wait.unlock();
        const std::size_t before = log_.size();
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        // The procedure logs into log_; take what this thread added.
        other_log.assign(log_.begin() + static_cast<std::ptrdiff_t>(before), log_.end());
    });
    {
        std::unique_lock wait(lock);
        changed.wait(wait, [&] { return created; });
    }
    EXPECT_TRUE(SendNotifyMessageA(HWND_BROADCAST, id, 7, 2));
    const std::vector<received> here = log_;
    {
        std::lock_guard guard(lock);
        sent = true;
    }
    changed.notify_all();
    owner.join();

    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(here[0].hwnd, first);
    EXPECT_EQ(here[1].hwnd, second);
    for (const auto& r : here) {
        EXPECT_EQ(r.message, id);
        EXPECT_EQ(r.w_param, 7u);
        EXPECT_EQ(r.l_param, 2);
    }
    ASSERT_EQ(other_log.size(), 1u);
    EXPECT_EQ(other_log[0].hwnd, other);

    const auto records = platform::win32::notify_messages();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].broadcast);
    EXPECT_EQ(records[0].name, "BroadcastTestProgress");
}

TEST_F(Broadcast, WithoutWindowsItIsStillSentAndTraced) {
    zel::testing::temp_folder dir;
    const auto trace = dir / "trace.jsonl";
    setenv("PLATFORM_TRACE", trace.string().c_str(), 1);
    const UINT id = RegisterWindowMessageA("BroadcastTestProgress");
    EXPECT_TRUE(SendNotifyMessageA(HWND_BROADCAST, id, 0, 0));
    EXPECT_TRUE(SendNotifyMessageA(HWND_BROADCAST, id, 42, 3));

    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "{\"broadcast\":true,\"call\":\"SendNotifyMessageA\",\"lParam\":3,\"message\":" +
                            std::to_string(id) + ",\"name\":\"BroadcastTestProgress\",\"wParam\":42}");
}

TEST_F(Broadcast, UnknownWindowAndFaultsFail) {
    const UINT id = RegisterWindowMessageA("BroadcastTestProgress");
    SetLastError(0);
    EXPECT_FALSE(SendNotifyMessageA(reinterpret_cast<HWND>(0x1234), id, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    HWND w = create();
    platform::inject_fault("SendNotifyMessageA", ERROR_NOT_ENOUGH_MEMORY, 1);
    EXPECT_FALSE(SendNotifyMessageA(w, id, 0, 0));
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(SendNotifyMessageA(w, id, 1, 1));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(platform::win32::notify_messages().size(), 1u);
}

}  // namespace
