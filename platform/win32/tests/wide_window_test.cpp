#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"

namespace {

std::vector<UINT> received_;

LRESULT wide_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    received_.push_back(message);
    return DefWindowProcW(window, message, w, l);
}

// A wide class of this program, registered for each test and dropped after.
class WideWindows : public ::testing::Test {
protected:
    WideWindows() {
        platform::win32::reset_windows();
        received_.clear();
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = wide_procedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        c.lpszClassName = L"wide_class_\u00e9";
        atom_ = RegisterClassExW(&c);
    }
    ~WideWindows() override { platform::win32::reset_windows(); }

    HWND create(DWORD style, int width = 300, int height = 200) {
        return CreateWindowExW(0, L"wide_class_\u00e9", L"Wide \u00e9", style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                               height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    platform::scoped_faults faults_;
    ATOM atom_ = 0;
};

TEST_F(WideWindows, ClassesAndWindowsAreTheNarrowCallsOnesWithUtf8Names) {
    ASSERT_NE(atom_, 0);
    HWND window = create(WS_POPUP);
    ASSERT_NE(window, nullptr);
    char text[64];
    ASSERT_GT(GetClassNameA(window, text, sizeof text), 0);
    EXPECT_STREQ(text, "wide_class_\u00e9");
    ASSERT_GT(GetWindowTextA(window, text, sizeof text), 0);
    EXPECT_STREQ(text, "Wide \u00e9");
    EXPECT_TRUE(SetWindowTextA(window, "Title"));
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "Title");

    // The queue is shared: a narrow post reaches the wide pump.
    received_.clear();
    PostMessageA(window, WM_USER + 1, 0, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&m);
    EXPECT_EQ(received_, std::vector<UINT>{WM_USER + 1});

    // A class with windows stays; without them it goes.
    EXPECT_FALSE(UnregisterClassW(L"wide_class_\u00e9", GetModuleHandleA(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(L"wide_class_\u00e9", GetModuleHandleA(nullptr)));
    EXPECT_FALSE(UnregisterClassW(L"wide_class_\u00e9", GetModuleHandleA(nullptr)));
}

TEST_F(WideWindows, RefusedRegistrationsAndCreationsTakeTheirOwnFaults) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof(WNDCLASSEXA) - 8;
    c.lpfnWndProc = wide_procedure;
    c.lpszClassName = L"other";
    EXPECT_EQ(RegisterClassExW(&c), 0);  // wrong size
    c.cbSize = sizeof c;
    platform::inject_fault("RegisterClassExW", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(RegisterClassExW(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_NE(RegisterClassExW(&c), 0);

    platform::inject_fault("CreateWindowExW", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(create(WS_POPUP), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_NE(create(WS_POPUP), nullptr);
    EXPECT_EQ(CreateWindowExW(0, L"no_such_class", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WideWindows, UserDataIsKeptPerWindowAndStylesReadThrough) {
    HWND window = create(WS_POPUP);
    int marker = 0;
    const auto value = reinterpret_cast<LONG_PTR>(&marker);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, value), 0);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, value), value);  // returns the previous value
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), value);
    EXPECT_EQ(GetWindowLongPtrW(create(WS_POPUP), GWLP_USERDATA), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), WS_POPUP);

    EXPECT_EQ(SetWindowLongPtrW(window, -4, value), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(SetWindowLongPtrW(nullptr, GWLP_USERDATA, value), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WideWindows, DefaultProcessingIsTheNarrowOne) {
    HWND window = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(window));
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG m{};
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    EXPECT_FALSE(IsWindow(window));  // closing destroys by default
}

TEST_F(WideWindows, DpiAwarenessIsSetOncePerProcess) {
    EXPECT_EQ(platform::win32::process_dpi_awareness(), nullptr);
    EXPECT_FALSE(SetProcessDpiAwarenessContext(reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-6})));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE));
    EXPECT_EQ(platform::win32::process_dpi_awareness(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    EXPECT_FALSE(SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(platform::win32::process_dpi_awareness(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

TEST_F(WideWindows, FramesScaleWithTheDpiAskedFor) {
    HWND window = create(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(GetDpiForWindow(window), USER_DEFAULT_SCREEN_DPI);
    EXPECT_EQ(GetDpiForWindow(nullptr), 0u);

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT plain{0, 0, 1280, 720};
    ASSERT_TRUE(AdjustWindowRect(&plain, style, FALSE));
    RECT at96{0, 0, 1280, 720};
    ASSERT_TRUE(AdjustWindowRectExForDpi(&at96, style, FALSE, 0, 96));
    EXPECT_EQ(at96.top, plain.top);
    EXPECT_EQ(at96.right, plain.right);
    // At 150 %: the dialog frame of 3 becomes 5 (4.5 rounded), frame and
    // caption (26) become 39.
    RECT at144{0, 0, 1280, 720};
    ASSERT_TRUE(AdjustWindowRectExForDpi(&at144, style, FALSE, 0, 144));
    EXPECT_EQ(at144.left, -5);
    EXPECT_EQ(at144.top, -39);
    EXPECT_EQ(at144.right, 1285);
    EXPECT_FALSE(AdjustWindowRectExForDpi(&at144, style, FALSE, 0, 0));

    RECT popup{0, 0, 1280, 720};
    ASSERT_TRUE(AdjustWindowRectExForDpi(&popup, WS_POPUP, FALSE, 0, 144));
    EXPECT_EQ(popup.left, 0);
    EXPECT_EQ(popup.bottom, 720);
}

TEST_F(WideWindows, TheDesktopCoversThePrimaryMonitor) {
    platform::machine_description d;
    d.adapters[0].outputs[0].primary = false;
    auto second = platform::default_output();
    second.desktop = {-2560, 0, 0, 1440};
    d.adapters[0].outputs.push_back(second);
    platform::scoped_machine machine(d);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r.left, -2560);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 1440);

    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(20), nullptr);
}

}  // namespace
