#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/player/player_ui/dx/native_window.hpp"
#include "engine/player/player_ui/dx/keep_awake_scope.hpp"
#include "engine/player/player_ui/dx/tests/recording_contents.hpp"
#include "engine/player/player_ui/dx/win32_window.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/machine/faults.hpp"

namespace {

using player::ui::win32_window;
using player::ui::win32_window_creation_info;

class Win32Window : public ::testing::Test {
protected:
    Win32Window() { platform::win32::reset_windows(); }
    ~Win32Window() override { platform::win32::reset_windows(); }

    platform::scoped_faults faults_;
};

TEST_F(Win32Window, WindowsWithOneIconShareAClassUntilTheLastIsGone) {
    HICON icon = reinterpret_cast<HICON>(0x5100);
    auto a = std::make_unique<win32_window>(win32_window_creation_info{icon, 0, 0, 320, 200, false});
    auto b = std::make_unique<win32_window>(win32_window_creation_info{icon, 0, 0, 320, 200, false});
    auto other = std::make_unique<win32_window>(win32_window_creation_info{nullptr, 0, 0, 320, 200, false});
    char name_a[64], name_b[64], name_other[64];
    GetClassNameA(a->native_handle(), name_a, sizeof name_a);
    GetClassNameA(b->native_handle(), name_b, sizeof name_b);
    GetClassNameA(other->native_handle(), name_other, sizeof name_other);
    EXPECT_STREQ(name_a, name_b);
    EXPECT_EQ(std::string(name_a).rfind("player::ui::native_window_", 0), 0u);
    EXPECT_STRNE(name_a, name_other);
    char title[32];
    GetWindowTextA(a->native_handle(), title, sizeof title);
    EXPECT_STREQ(title, "Orbelk Workload");

    const std::string shared = name_a;
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    a.reset();
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), shared.c_str(), &c));
    EXPECT_EQ(c.style, CS_DBLCLKS);
    EXPECT_EQ(c.hIcon, icon);
    b.reset();
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), shared.c_str(), &c));
    // A new window with the icon registers the class again.
    auto again = std::make_unique<win32_window>(win32_window_creation_info{icon, 0, 0, 320, 200, false});
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), shared.c_str(), &c));
}

TEST_F(Win32Window, PopupIsTopmostAndShownOverlappedStaysHidden) {
    win32_window popup(win32_window_creation_info{nullptr, 100, 50, 800, 600, true});
    win32_window overlapped(win32_window_creation_info{nullptr, 0, 0, 800, 600, false});
    EXPECT_TRUE(IsWindowVisible(popup.native_handle()));
    EXPECT_TRUE(GetWindowLongA(popup.native_handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(popup.native_handle(), GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(IsWindowVisible(overlapped.native_handle()));
    EXPECT_EQ(GetWindowLongA(overlapped.native_handle(), GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    // The creation info gives the client size.
    EXPECT_EQ(popup.client_size().width, 800);
    EXPECT_EQ(overlapped.client_size().width, 800);
    EXPECT_EQ(overlapped.client_size().height, 600);
    RECT frame{};
    GetWindowRect(popup.native_handle(), &frame);
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.top, 50);
}

TEST_F(Win32Window, FailingCallsThrowNamingTheCall) {
    struct failure {
        const char* call;
        const char* named;
    };
    for (const auto& f : {failure{"AdjustWindowRectEx", "AdjustWindowRectEx"},
                          failure{"RegisterClassExA", "RegisterClassEx"},
                          failure{"SetWindowsHookExA", "SetWindowsHookEx"},
                          failure{"CreateWindowExA", "CreateWindowEx"}}) {
        platform::inject_fault(f.call, ERROR_NOT_ENOUGH_MEMORY);
        try {
            win32_window w(win32_window_creation_info{nullptr, 0, 0, 64, 64, false});
            ADD_FAILURE() << f.call;
        } catch (const zel::win32_error& e) {
            EXPECT_NE(std::string(e.what()).find(f.named), std::string::npos) << e.what();
        }
    }
    win32_window w(win32_window_creation_info{nullptr, 0, 0, 64, 64, false});
    platform::inject_fault("GetClientRect", ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_THROW(w.client_size(), zel::win32_error);
    platform::inject_fault("InvalidateRect", ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_THROW(w.invalidate(), zel::win32_error);
}

TEST_F(Win32Window, CreationHookExceptionIsLoggedAndCreationCompletes) {
    zel::testing::log_capture log;
    auto cls = player::ui::window_class::acquire(nullptr);
    struct null_handler : player::ui::native_window_message_handler {
        LRESULT handle(const player::ui::window_message& m) override {
            return DefWindowProcA(m.hwnd, m.message, m.w_param, m.l_param);
        }
    } handler;
    player::ui::native_window native(handler, cls);
    player::ui::arm_creation_hook(native, [](HWND, const CREATESTRUCTA&) { throw std::runtime_error("boom"); });
    HWND hwnd = CreateWindowExA(0, MAKEINTATOM(cls->atom()), "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    player::ui::disarm_creation_hook();
    EXPECT_NE(hwnd, nullptr);
    EXPECT_EQ(log.messages_at(&zel::logging::error),
              std::vector<std::string>{"Preventing exception from leaving window creation hook: boom"});
    // Never attached: its messages take the default path (close destroys).
    EXPECT_EQ(player::ui::find_native_window(hwnd), nullptr);
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32Window, WindowProcedureKeepsExceptionsIn) {
    zel::testing::log_capture log;
    auto cls = player::ui::window_class::acquire(nullptr);
    struct throwing_handler : player::ui::native_window_message_handler {
        LRESULT handle(const player::ui::window_message& m) override {
            if (m.message == WM_USER) throw std::runtime_error("bad message");
            return DefWindowProcA(m.hwnd, m.message, m.w_param, m.l_param);
        }
    } handler;
    player::ui::native_window native(handler, cls);
    player::ui::arm_creation_hook(native, [&native](HWND h, const CREATESTRUCTA&) { native.attach(h); });
    HWND hwnd = CreateWindowExA(0, MAKEINTATOM(cls->atom()), "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    player::ui::disarm_creation_hook();
    ASSERT_EQ(player::ui::find_native_window(hwnd), &native);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(log.messages_at(&zel::logging::error),
              std::vector<std::string>{"Preventing exception from leaving window procedure: bad message"});
}

TEST_F(Win32Window, OneMouseLeaveIsRequestedPerEntry) {
    win32_window w(win32_window_creation_info{nullptr, 0, 0, 200, 100, false});
    auto contents = std::make_shared<player::ui::testing::recording_contents>();
    w.set_contents(contents);
    using platform::win32::input_type;
    auto pump_all = [] {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    };
    for (int entry = 0; entry < 2; ++entry) {
        platform::win32::post_input({.type = input_type::mouse_move, .x = 10, .y = 10}, w.native_handle());
        platform::win32::post_input({.type = input_type::mouse_move, .x = 20, .y = 10}, w.native_handle());
        platform::win32::post_input({.type = input_type::mouse_move, .x = 500, .y = 10}, w.native_handle());
        platform::win32::post_input({.type = input_type::mouse_leave}, w.native_handle());
        pump_all();
    }
    EXPECT_EQ(contents->seen, (std::vector<std::string>{"motion 10,10 mods 0", "motion 20,10 mods 0", "leave",
                                                        "motion 10,10 mods 0", "motion 20,10 mods 0", "leave"}));
}

TEST_F(Win32Window, MessageBoxIsOwnedAndWarns) {
    win32_window w(win32_window_creation_info{nullptr, 0, 0, 64, 64, false});
    platform::win32::clear_message_boxes();
    EXPECT_EQ(w.show_message("Device lost", "Orbelk"), IDOK);
    const auto boxes = platform::win32::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, w.native_handle());
    EXPECT_EQ(boxes[0].text, "Device lost");
    EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONWARNING);
}

TEST_F(Win32Window, KeepAwakeScopeRestoresWhatTheRunChanged) {
    {
        player::ui::keep_awake_scope scope;
        BOOL active = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
        scope.screen_saver_was_active = active;
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
        scope.previous_execution_state = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
    }
    EXPECT_TRUE(platform::win32::screen_saver_active());
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
}

}  // namespace
