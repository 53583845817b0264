#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

// Every message a test window receives, in order; default processing after.
struct received {
    HWND hwnd;
    UINT message;
    WPARAM w_param;
    LPARAM l_param;
};
std::vector<received> log_;
std::vector<std::string> hook_calls_;
LRESULT (*override_)(HWND, UINT, WPARAM, LPARAM) = nullptr;

LRESULT recording_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    log_.push_back({hwnd, message, w, l});
    if (override_) {
        if (LRESULT r = override_(hwnd, message, w, l)) return r;
    }
    return DefWindowProcA(hwnd, message, w, l);
}

LRESULT cbt_hook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
        hook_calls_.push_back("create");
        log_.push_back({reinterpret_cast<HWND>(w), 0xFFFF, 0, 0});
    }
    return CallNextHookEx(nullptr, code, w, l);
}

std::vector<UINT> messages() {
    std::vector<UINT> out;
    for (const auto& r : log_) out.push_back(r.message);
    return out;
}

class WindowStandIn : public ::testing::Test {
protected:
    WindowStandIn() {
        platform::win32::reset_windows();
        log_.clear();
        hook_calls_.clear();
        override_ = nullptr;
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.style = CS_DBLCLKS;
        c.lpfnWndProc = recording_procedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "test_class";
        atom_ = RegisterClassExA(&c);
    }
    ~WindowStandIn() override { platform::win32::reset_windows(); }

    HWND create(DWORD style = WS_OVERLAPPEDWINDOW, int width = 640, int height = 480) {
        return CreateWindowExA(0, MAKEINTATOM(atom_), "t", style, 10, 20, width, height, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // Dispatches every queued message.
    std::vector<UINT> pump_all() {
        std::vector<UINT> retrieved;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            retrieved.push_back(m.message);
            if (m.message == WM_QUIT) break;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return retrieved;
    }

    platform::scoped_faults faults_;
    ATOM atom_ = 0;
};

TEST_F(WindowStandIn, CreationRunsTheHookBeforeTheFirstMessages) {
    HHOOK hook = SetWindowsHookExA(WH_CBT, cbt_hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    HWND w = create();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(messages(), (std::vector<UINT>{0xFFFF, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(log_[0].hwnd, w);
    // The client area is the window less its frame (640x480 outside).
    const auto& size = log_[4];
    EXPECT_EQ(size.w_param, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(size.l_param), 640 - 16);
    EXPECT_EQ(HIWORD(size.l_param), 480 - 39);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowStandIn, CreationFailsWhenRefused) {
    override_ = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_CREATE ? -1 : 0; };
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(messages().back(), WM_NCDESTROY);
    // The class is free again: no window of it is left.
    EXPECT_TRUE(UnregisterClassA("test_class", GetModuleHandleA(nullptr)));
}

TEST_F(WindowStandIn, ClassesAreKeyedByNameAndKeptWhileWindowsExist) {
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = recording_procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "test_class";
    EXPECT_EQ(RegisterClassExA(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    c.cbSize = 48;
    c.lpszClassName = "other";
    EXPECT_EQ(RegisterClassExA(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HWND w = create();
    EXPECT_FALSE(UnregisterClassA(MAKEINTATOM(atom_), GetModuleHandleA(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    char name[32];
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 10);
    EXPECT_STREQ(name, "test_class");
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(atom_), GetModuleHandleA(nullptr)));
    EXPECT_FALSE(UnregisterClassA("test_class", GetModuleHandleA(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowStandIn, QueueGivesPostedMessagesThenQuitThenPaint) {
    HWND w = create();
    ShowWindow(w, SW_SHOW);  // makes the client area invalid
    log_.clear();
    PostQuitMessage(7);
    PostMessageA(w, WM_USER, 1, 0);
    PostMessageA(w, WM_USER + 1, 2, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    // WM_PAINT keeps coming until the region is validated.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, WM_PAINT);
    }
    DispatchMessageA(&m);  // default processing: BeginPaint, EndPaint
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(WindowStandIn, PaintRegionsGrowUntilBeginPaint) {
    HWND w = create();
    ShowWindow(w, SW_SHOWNA);
    ValidateRect(w, nullptr);
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    const RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 5, 40, 20}));
    PAINTSTRUCT paint{};
    EXPECT_NE(BeginPaint(w, &paint), nullptr);
    EXPECT_EQ(paint.rcPaint.right, 40);
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    EXPECT_TRUE(EndPaint(w, &paint));
}

TEST_F(WindowStandIn, ShowWindowSendsShowMessagesOnlyOnChangeAndActivates) {
    HWND w = create();
    log_.clear();
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(GetForegroundWindow(), w);

    log_.clear();
    ShowWindow(w, SW_MAXIMIZE);
    ASSERT_GE(log_.size(), 1u);
    EXPECT_EQ(log_[0].message, WM_SIZE);
    EXPECT_EQ(log_[0].w_param, SIZE_MAXIMIZED);
    EXPECT_EQ(LOWORD(log_[0].l_param), 1920);
    EXPECT_TRUE(IsZoomed(w));

    log_.clear();
    ShowWindow(w, SW_HIDE);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
    EXPECT_EQ(log_[0].w_param, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowStandIn, TopmostPopupShownBySetWindowPosWithoutShowMessage) {
    HWND w = create(WS_POPUP);
    log_.clear();
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const auto m = messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_SHOWWINDOW), 0);
    EXPECT_EQ(m.front(), WM_WINDOWPOSCHANGING);
    EXPECT_EQ(m.back(), WM_WINDOWPOSCHANGED);
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(WindowStandIn, CloseBoxDestroysByDefault) {
    HWND w = create();
    ShowWindow(w, SW_SHOW);
    log_.clear();
    ASSERT_TRUE(platform::win32::post_input({.type = platform::win32::input_type::close}, w));
    pump_all();
    EXPECT_FALSE(IsWindow(w));
    const auto m = messages();
    EXPECT_EQ(m.front(), WM_SYSCOMMAND);
    EXPECT_NE(std::find(m.begin(), m.end(), WM_CLOSE), m.end());
    EXPECT_EQ(m.back(), WM_NCDESTROY);
}

TEST_F(WindowStandIn, KeyStateFollowsRetrievalAndKeysTranslateToCharacters) {
    HWND w = create();
    using platform::win32::input_type;
    platform::win32::post_input({.type = input_type::key, .key = VK_SHIFT, .down = true}, w);
    platform::win32::post_input({.type = input_type::key, .key = 'A', .down = true}, w);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not yet retrieved
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_TRUE(TranslateMessage(&m));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));

    // With Alt held keys become system keys with the context bit.
    platform::win32::post_input({.type = input_type::key, .key = VK_MENU, .down = true}, w);
    platform::win32::post_input({.type = input_type::key, .key = VK_F4, .down = true}, w);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    EXPECT_TRUE(m.lParam & (LPARAM{1} << 29));
    DispatchMessageA(&m);  // Alt+F4 closes by default
    pump_all();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowStandIn, OneMouseLeavePerTracking) {
    HWND w = create();
    using platform::win32::input_type;
    platform::win32::post_input({.type = input_type::mouse_move, .x = 5, .y = 5}, w);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, w, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    platform::win32::post_input({.type = input_type::mouse_leave}, w);
    platform::win32::post_input({.type = input_type::mouse_move, .x = 5, .y = 5}, w);
    platform::win32::post_input({.type = input_type::mouse_move, .x = -1, .y = 5}, w);  // leaves, untracked
    EXPECT_EQ(pump_all(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE, WM_MOUSEMOVE}));
    // Tracking while the cursor is outside reports the leave at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    EXPECT_EQ(pump_all(), (std::vector<UINT>{WM_MOUSELEAVE}));
}

TEST_F(WindowStandIn, FocusLossNamesTheForegroundProcess) {
    HWND w = create();
    ShowWindow(w, SW_SHOW);
    ValidateRect(w, nullptr);
    log_.clear();
    platform::win32::post_input(
        {.type = platform::win32::input_type::focus_loss, .process = "\\Device\\HarddiskVolume2\\Tools\\other.exe"}, w);
    EXPECT_EQ(messages(), std::vector<UINT>{});  // delivered on retrieval
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    HWND foreground = GetForegroundWindow();
    EXPECT_NE(foreground, w);
    DWORD pid = 0;
    ASSERT_NE(GetWindowThreadProcessId(foreground, &pid), 0u);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    ASSERT_NE(process, nullptr);
    char image[1024];
    EXPECT_GT(GetProcessImageFileNameA(process, image, sizeof image), 0u);
    EXPECT_STREQ(image, "\\Device\\HarddiskVolume2\\Tools\\other.exe");
    EXPECT_TRUE(CloseHandle(process));

    // Coming back sends the application activation again.
    log_.clear();
    SetForegroundWindow(w);
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
}

TEST_F(WindowStandIn, DisplayAndSizeChangesArriveAsTheSystemSendsThem) {
    HWND w = create();
    using platform::win32::input_type;
    platform::win32::post_input({.type = input_type::display_change, .width = 1280, .height = 720}, w);
    platform::win32::post_input({.type = input_type::size, .width = 300, .height = 200}, w);
    log_.clear();
    pump_all();
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_[0].message, WM_DISPLAYCHANGE);
    EXPECT_EQ(LOWORD(log_[0].l_param), 1280);
    auto size = std::find_if(log_.begin(), log_.end(), [](const received& r) { return r.message == WM_SIZE; });
    ASSERT_NE(size, log_.end());
    EXPECT_EQ(LOWORD(size->l_param), 300);
    EXPECT_EQ(HIWORD(size->l_param), 200);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(log_.back().message, WM_EXITSIZEMOVE);
}

TEST_F(WindowStandIn, FailuresOnDemand) {
    platform::inject_fault("GetMessageA", ERROR_INVALID_PARAMETER);
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetMessageA(&m, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    platform::inject_fault("CreateWindowExA", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(WindowStandIn, ScriptedInputIsPostedWhenItsFrameComes) {
    const auto file = std::filesystem::temp_directory_path() / ("input_script_" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << R"({ "input": [ { "frame": 2, "type": "key", "key": 27 },
                                            { "frame": 1, "type": "mouse_wheel", "delta": -120 } ] })";
    platform::win32::load_input_script(file.string());
    std::filesystem::remove(file);
    create();
    EXPECT_EQ(pump_all(), std::vector<UINT>{});
    platform::win32::advance_input_frame();
    EXPECT_EQ(pump_all(), (std::vector<UINT>{WM_MOUSEWHEEL}));
    platform::win32::advance_input_frame();
    // A key without "down" is pressed and released (Escape gives a character).
    EXPECT_EQ(pump_all(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(WindowStandIn, BadScriptsNameTheFile) {
    const auto file = std::filesystem::temp_directory_path() / ("bad_script_" + std::to_string(getpid()) + ".json");
    // Numbers a field cannot hold are errors too, not conversions.
    for (const char* text : {R"({ "input": [ { "type": "teleport" } ] })", R"({ "input": [ { "type": "key" } ] })",
                             "{ not json", R"({ "input": [ { "frame": 1e80, "type": "close" } ] })",
                             R"({ "input": [ { "type": "mouse_move", "x": 2.5 } ] })",
                             R"({ "input": [ { "type": "mouse_wheel", "delta": 4294967296 } ] })",
                             R"({ "input": [ { "frame": -1, "type": "close" } ] })"}) {
        std::ofstream(file) << text;
        EXPECT_THROW(
            {
                try {
                    platform::win32::load_input_script(file.string());
                } catch (const std::runtime_error& e) {
                    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
                    throw;
                }
            },
            std::runtime_error)
            << text;
    }
    std::filesystem::remove(file);
}

TEST_F(WindowStandIn, ShellServicesAreRecorded) {
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONWARNING), IDOK);
    ASSERT_EQ(platform::win32::message_boxes().size(), 1u);
    EXPECT_EQ(platform::win32::message_boxes()[0].caption, "caption");
    BOOL active = FALSE;
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
    EXPECT_TRUE(active);
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0));
    EXPECT_FALSE(platform::win32::screen_saver_active());
    const EXECUTION_STATE first = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
    EXPECT_EQ(SetThreadExecutionState(first), ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
}

}  // namespace
