#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"
#include "sdk/vq_platform/display_placement.hpp"
#include "sdk/vq_platform/window.hpp"

namespace {

using vq_platform::event;
using vq_platform::event_type;

// Records every event and answers with `answer` (for every event, or only
// for the types listed in `handled`).
class recording_handler final : public vq_platform::event_handler {
public:
    bool handle(const event& e) override {
        events.push_back(e);
        if (throw_on_handle) throw std::runtime_error("handler failed");
        return answer;
    }
    std::vector<event> events;
    bool answer = true;
    bool throw_on_handle = false;
};

// The default machine plus a second 2560x1440 monitor to the right of the
// primary one, whose device path is not ASCII.
platform::machine_description two_monitors() {
    platform::machine_description d;
    auto second = platform::default_output();
    second.primary = false;
    second.desktop = {1920, 0, 4480, 1440};
    second.current_mode.width = 2560;
    second.current_mode.height = 1440;
    second.monitor_device_id = "\\\\?\\DISPLAY#B\u00dcRO0002#5&1&UID2#{e6f07b5f}";
    d.adapters[0].outputs.push_back(second);
    return d;
}

const std::string second_display_id = "\\\\?\\DISPLAY#B\u00dcRO0002#5&1&UID2#{e6f07b5f}";

class SdkWindow : public ::testing::Test {
protected:
    SdkWindow() : machine_(two_monitors()) {
        platform::win32::reset_windows();
        window_class_.register_class();
    }
    ~SdkWindow() override { platform::win32::reset_windows(); }

    platform::scoped_machine machine_;
    platform::scoped_faults faults_;
    vq_platform::window_class window_class_{GetModuleHandleA(nullptr)};
    recording_handler handler_;
};

TEST_F(SdkWindow, PlacementFollowsStyleRequestedSizeAndDisplay) {
    struct placement_case {
        const char* what;
        bool popup;
        std::int32_t width, height;
        std::string display_id;
        RECT expected_frame;  // the whole window (pop-ups have no frame)
        std::int32_t client_width, client_height;
        std::string expected_display_id, expected_device;
    };
    const placement_case cases[] = {
        {"pop-up without display", true, 1280, 720, "", {0, 0, 1920, 1080}, 1920, 1080, "", ""},
        {"pop-up on an unknown display", true, 0, 0, "\\\\?\\DISPLAY#NONE", {0, 0, 1920, 1080}, 1920, 1080, "", ""},
        {"pop-up on the second display", true, 0, 0, second_display_id, {1920, 0, 4480, 1440}, 2560, 1440,
         second_display_id, "\\\\.\\DISPLAY2"},
        {"windowed 1280x720", false, 1280, 720, "", {0, 0, 1286, 749}, 1280, 720, "", ""},
        {"windowed with height 0", false, 1280, 0, "", {0, 0, 1926, 1109}, 1920, 1080, "", ""},
        {"windowed on an unknown display", false, 1280, 720, "nowhere", {0, 0, 1286, 749}, 1280, 720, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vq_platform::window w(window_class_, &handler_, c.width, c.height, c.popup, "Title", c.display_id);
        ASSERT_NE(w.handle(), nullptr);
        EXPECT_EQ(w.width(), c.client_width);
        EXPECT_EQ(w.height(), c.client_height);
        RECT client{};
        ASSERT_TRUE(GetClientRect(w.handle(), &client));
        EXPECT_EQ(client.right, c.client_width);
        EXPECT_EQ(client.bottom, c.client_height);
        RECT frame{};
        ASSERT_TRUE(GetWindowRect(w.handle(), &frame));
        EXPECT_EQ(frame.left, c.expected_frame.left);
        EXPECT_EQ(frame.top, c.expected_frame.top);
        EXPECT_EQ(frame.right, c.expected_frame.right);
        EXPECT_EQ(frame.bottom, c.expected_frame.bottom);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w.handle(), GWL_STYLE)),
                  c.popup ? WS_POPUP : WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);  // created hidden
        EXPECT_EQ(w.display_id(), c.expected_display_id);
        EXPECT_EQ(w.device_name(), c.expected_device);
        EXPECT_EQ(w.popup(), c.popup);
        char title[16];
        GetWindowTextA(w.handle(), title, sizeof title);
        EXPECT_STREQ(title, "Title");
        EXPECT_EQ(GetWindowLongPtrW(w.handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&handler_));
    }
    EXPECT_EQ(platform::win32::process_dpi_awareness(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

TEST_F(SdkWindow, EndingTheWindowDestroysIt) {
    HWND handle = nullptr;
    {
        vq_platform::window w(window_class_, nullptr, 0, 0, true, "", "");
        handle = w.handle();
        EXPECT_TRUE(IsWindow(handle));
        EXPECT_EQ(GetWindowLongPtrW(handle, GWLP_USERDATA), 0);  // no handler
    }
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(SdkWindow, RefusedWindowIsReportedWithTheFailedCall) {
    platform::inject_fault("CreateWindowExW", ERROR_NOT_ENOUGH_MEMORY);
    try {
        vq_platform::window w(window_class_, &handler_, 1280, 720, false, "Title", "");
        FAIL() << "a refused window must not be silent";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: sdk/vq_platform/window.cpp\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Function: vq_platform::window::window("), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: CreateWindowExW(0, window_class.name().c_str()"), std::string::npos) << text;
        EXPECT_NE(text.find("(0x80070008)\n"), std::string::npos) << text;
    }
}

TEST_F(SdkWindow, ClassIsRegisteredAsTheProgramNeedsAndUnregisteredAtItsEnd) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "VQ_GFX_APP_WINDOW_CLASS", &info));
    EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(info.lpfnWndProc, &vq_platform::window_procedure);
    EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(info.hbrBackground, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    {
        vq_platform::window_class other(GetModuleHandleA(nullptr), L"other_class");
        platform::inject_fault("RegisterClassExW", ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_THROW(
            {
                try {
                    other.register_class();
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "RegisterClassEx");
                    throw;
                }
            },
            std::runtime_error);
        other.register_class();
        EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "other_class", &info));
    }
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), "other_class", &info));
}

TEST_F(SdkWindow, HandledEscapeOrCloseEndsTheLoopUnhandledOnesGetDefaultProcessing) {
    struct loop_case {
        const char* what;
        platform::win32::input_type input;
        bool answer;
        int frames_run;       // of at most 5
        bool window_remains;  // an unhandled close destroys it by default
    };
    const loop_case cases[] = {
        {"handled Escape", platform::win32::input_type::key, true, 0, true},
        {"unhandled Escape", platform::win32::input_type::key, false, 5, true},
        {"handled close", platform::win32::input_type::close, true, 0, true},
        {"unhandled close", platform::win32::input_type::close, false, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recording_handler handler;
        handler.answer = c.answer;
        vq_platform::window w(window_class_, &handler, 640, 480, false, "", "");
        platform::win32::scripted_input input;
        input.type = c.input;
        input.key = VK_ESCAPE;
        ASSERT_TRUE(platform::win32::post_input(input, w.handle()));
        int frames = 0;
        vq_platform::run_message_loop([&] { return ++frames < 5; });
        EXPECT_EQ(frames, c.frames_run);
        EXPECT_EQ(IsWindow(w.handle()) != FALSE, c.window_remains);
        bool seen = false;
        for (const auto& e : handler.events) {
            if (c.input == platform::win32::input_type::key && e.type == event_type::key)
                seen = e.key.code == vq_platform::key_code::escape && e.key.pressed;
            if (c.input == platform::win32::input_type::close && e.type == event_type::close) seen = true;
        }
        EXPECT_TRUE(seen);
        // Nothing is left over for the next case.
        MSG m{};
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(SdkWindow, LoopCallsTheFrameFunctionOnlyWithAnEmptyQueue) {
    vq_platform::window w(window_class_, &handler_, 640, 480, false, "", "");
    std::vector<std::size_t> seen_before_frame;
    for (int i = 0; i < 3; ++i) PostMessageA(w.handle(), WM_MOUSEMOVE, 0, MAKELPARAM(i, i));
    vq_platform::run_message_loop([&] {
        seen_before_frame.push_back(handler_.events.size());
        return seen_before_frame.size() < 2;
    });
    EXPECT_EQ(seen_before_frame, (std::vector<std::size_t>{3, 3}));
    EXPECT_THROW(vq_platform::run_message_loop({}), std::bad_function_call);
}

TEST(FindDisplay, MatchesTheMonitorPathExactlyInUtf8) {
    platform::scoped_machine machine(two_monitors());
    vq_platform::display_placement placement;
    ASSERT_TRUE(vq_platform::find_display(second_display_id, placement));
    EXPECT_EQ(placement.x, 1920);
    EXPECT_EQ(placement.y, 0);
    EXPECT_EQ(placement.width, 2560);
    EXPECT_EQ(placement.height, 1440);
    EXPECT_EQ(placement.display_id, second_display_id);
    EXPECT_EQ(placement.device_name, "\\\\.\\DISPLAY2");
    EXPECT_FALSE(vq_platform::find_display(second_display_id.substr(0, second_display_id.size() - 1), placement));
    EXPECT_FALSE(vq_platform::find_display("", placement));

    platform::scoped_faults faults;
    platform::inject_fault("EnumDisplaySettingsW", 0, -1);  // no display has current settings
    EXPECT_FALSE(vq_platform::find_display(second_display_id, placement));
}

}  // namespace
