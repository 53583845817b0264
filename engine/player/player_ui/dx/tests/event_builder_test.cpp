#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/player/player_ui/dx/tests/recording_contents.hpp"
#include "engine/player/player_ui/dx/translate_virtual_key.hpp"
#include "engine/player/player_ui/dx/win32_window.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/ui/close_event_handler.hpp"
#include "engine/zel/ui/message_failure.hpp"

namespace {

using player::ui::testing::recording_contents;
using platform::win32::input_type;

class EventBuilder : public ::testing::Test {
protected:
    EventBuilder() {
        platform::win32::reset_windows();
        zel::ui::take_message_failure();
        window_ = std::make_unique<player::ui::win32_window>(player::ui::win32_window_creation_info{
            nullptr, 0, 0, 640, 480, false});
        contents_ = std::make_shared<recording_contents>();
        window_->set_contents(contents_);
        hwnd_ = window_->native_handle();
    }
    ~EventBuilder() override {
        window_.reset();
        zel::ui::take_message_failure();
        platform::win32::reset_windows();
    }
    LRESULT send(UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(hwnd_, message, w, l); }
    void pump_all() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    std::unique_ptr<player::ui::win32_window> window_;
    std::shared_ptr<recording_contents> contents_;
    HWND hwnd_ = nullptr;
};

struct message_case {
    const char* name;
    UINT message;
    WPARAM w_param;
    LPARAM l_param;
    const char* event;  // "" for none
    LRESULT result;
};

class EventBuilderMessages : public EventBuilder, public ::testing::WithParamInterface<message_case> {};

TEST_P(EventBuilderMessages, BecomeTheirEvent) {
    const auto& c = GetParam();
    SetFocus(hwnd_);  // so that default processing has no focus to move
    contents_->seen.clear();
    EXPECT_EQ(send(c.message, c.w_param, c.l_param), c.result);
    const std::vector<std::string> expected =
        std::string(c.event).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event};
    EXPECT_EQ(contents_->seen, expected);
}

constexpr LPARAM alt_context = LPARAM{1} << 29;

INSTANTIATE_TEST_SUITE_P(
    Table, EventBuilderMessages,
    ::testing::Values(
        message_case{"SizeRestored", WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600), "size 800x600 kind 2", 0},
        message_case{"SizeMinimized", WM_SIZE, SIZE_MINIMIZED, 0, "size 0x0 kind 0", 0},
        message_case{"SizeMaximized", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1920, 1080), "size 1920x1080 kind 1", 0},
        message_case{"SizeMaxShow", WM_SIZE, SIZE_MAXSHOW, MAKELPARAM(1, 2), "size 1x2 kind 4", 0},
        message_case{"SizeMaxHide", WM_SIZE, SIZE_MAXHIDE, MAKELPARAM(1, 2), "size 1x2 kind 3", 0},
        message_case{"SizeUndefined", WM_SIZE, 9, MAKELPARAM(1, 2), "", 0},
        message_case{"ActivateClick", WM_ACTIVATE, WA_CLICKACTIVE, 0, "activate 1", 0},
        message_case{"ActivateOther", WM_ACTIVATE, 7, 0, "", 0},
        message_case{"ShowWindow", WM_SHOWWINDOW, 1, 0, "show 1", 0},
        message_case{"HideParentClosing", WM_SHOWWINDOW, 0, 1, "show 0", 0},
        message_case{"ShowUnknownCause", WM_SHOWWINDOW, 1, 5, "", 0},
        message_case{"DisplayChange", WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 720), "display 1280x720", 0},
        message_case{"KeyF13", WM_KEYDOWN, VK_F13, 1, "key 95 pressed mods 0", 0},
        message_case{"KeyWindowsUnmapped", WM_KEYDOWN, VK_LWIN, 1, "", 0},
        message_case{"KeyEscapeUp", WM_KEYUP, VK_ESCAPE, 1, "key 47 released mods 0", 0},
        message_case{"SystemKeyAltBit", WM_SYSKEYDOWN, 'A', 1 | alt_context, "key 11 pressed mods 4", 0},
        message_case{"SystemKeyUpNoAltBit", WM_SYSKEYUP, VK_F10, 1, "key 92 released mods 0", 0},
        message_case{"Character", WM_CHAR, 'x', 1, "char x mods 0", 0},
        message_case{"MouseMoveSigned", WM_MOUSEMOVE, MK_CONTROL | MK_SHIFT, MAKELPARAM(-5, 7),
                     "motion -5,7 mods 3", 0},
        message_case{"RightDoubleClick", WM_RBUTTONDBLCLK, 0, MAKELPARAM(3, 4),
                     "button 1 pressed double at 3,4 mods 0", 0},
        message_case{"MiddleUp", WM_MBUTTONUP, MK_SHIFT, MAKELPARAM(3, 4), "button 2 released at 3,4 mods 2", 0},
        message_case{"LeftDown", WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1), "button 0 pressed at 1,1 mods 0", 0},
        message_case{"CaptureLost", WM_CAPTURECHANGED, 0, 0, "capture lost", 0},
        message_case{"MouseLeave", WM_MOUSELEAVE, 0, 0, "leave", 0},
        message_case{"EraseBackground", WM_ERASEBKGND, 0, 0, "", 1},
        message_case{"NonClientCreate", WM_NCCREATE, 0, 0, "", TRUE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventBuilder, MouseButtonsAlwaysReturnZeroEvenWhenHandled) {
    contents_->mark_handled = true;
    for (UINT m = WM_LBUTTONDOWN; m <= WM_MBUTTONDBLCLK; ++m) EXPECT_EQ(send(m, 0, 0), 0) << m;
}

TEST_F(EventBuilder, ModifiersComeFromTheRetrievedKeyState) {
    platform::win32::post_input({.type = input_type::key, .key = VK_CONTROL, .down = true}, hwnd_);
    platform::win32::post_input({.type = input_type::key, .key = VK_MENU, .down = true}, hwnd_);
    pump_all();
    contents_->seen.clear();
    send(WM_KEYDOWN, 'A', 1);
    send(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(contents_->seen, (std::vector<std::string>{"key 11 pressed mods 5", "motion 2,2 mods 4"}));
}

TEST_F(EventBuilder, InputStateFollowsButtonsAndMotion) {
    // The state is reached through the events' input state pointer.
    struct probing : recording_contents {
        player::ui::input_state* state = nullptr;
        void on_input_event(zel::ui::events::input_event& e) override { state = e.state; }
    };
    auto probe = std::make_shared<probing>();
    window_->set_contents(probe);
    send(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    send(WM_MBUTTONDOWN, 0, MAKELPARAM(1, 1));
    send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    send(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(500, 500));  // not a motion: position kept
    ASSERT_NE(probe->state, nullptr);
    EXPECT_EQ(probe->state->pressed_buttons.to_ulong(), 0b100u);
    EXPECT_EQ(probe->state->last_mouse_x, 40.0f);
    EXPECT_EQ(probe->state->last_mouse_y, 30.0f);
    EXPECT_EQ(probe->state->owning_window, window_.get());
}

struct wheel_case {
    std::vector<int> deltas;
    std::vector<int> steps;
    int remainder;
};

class EventBuilderWheel : public EventBuilder, public ::testing::WithParamInterface<wheel_case> {};

TEST_P(EventBuilderWheel, StepsKeepTheRemainder) {
    const auto& c = GetParam();
    contents_->seen.clear();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.deltas.size(); ++i) {
        EXPECT_EQ(send(WM_MOUSEWHEEL, MAKEWPARAM(0, c.deltas[i]), MAKELPARAM(-10, 20)), 0);
        std::ostringstream line;
        line << "wheel " << c.deltas[i] / 120.0f << " steps " << c.steps[i] << " at -10,20";
        expected.push_back(line.str());
    }
    EXPECT_EQ(contents_->seen, expected);
    EXPECT_EQ(window_->events().wheel_remainder(), c.remainder);
}

INSTANTIATE_TEST_SUITE_P(Table, EventBuilderWheel,
                         ::testing::Values(wheel_case{{120}, {1}, 0}, wheel_case{{-120}, {-1}, 0},
                                           wheel_case{{60, 60}, {0, 1}, 0}, wheel_case{{-30}, {0}, -30},
                                           wheel_case{{250, -10}, {2, 0}, 0}, wheel_case{{-100, -100}, {0, -1}, -80}));

TEST_F(EventBuilder, PaintSendsDrawOnlyForRegionsOfTwoPixelsOrMore) {
    ShowWindow(hwnd_, SW_SHOWNA);
    ValidateRect(hwnd_, nullptr);
    contents_->seen.clear();
    const RECT thin{5, 5, 6, 100};
    InvalidateRect(hwnd_, &thin, FALSE);
    EXPECT_EQ(send(WM_PAINT), 0);
    EXPECT_EQ(contents_->seen, std::vector<std::string>{});
    EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));

    zel::testing::log_capture log;
    EXPECT_EQ(send(WM_PAINT), 0);  // nothing invalid
    EXPECT_EQ(log.messages(), std::vector<std::string>{"WM_PAINT with empty update rect."});

    const RECT square{0, 0, 2, 2};
    InvalidateRect(hwnd_, &square, FALSE);
    contents_->mark_handled = true;
    EXPECT_EQ(send(WM_PAINT), 0);
    EXPECT_EQ(contents_->seen, std::vector<std::string>{"draw"});
    EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));
}

TEST_F(EventBuilder, NestedPaintGoesToDefaultProcessing) {
    ShowWindow(hwnd_, SW_SHOWNA);
    contents_->seen.clear();
    HWND hwnd = hwnd_;
    contents_->on_event = [hwnd](const std::string& e) {
        if (e != "draw") return;
        // Repainting from inside the draw: the whole area again.
        InvalidateRect(hwnd, nullptr, FALSE);
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    };
    send(WM_PAINT);
    EXPECT_EQ(contents_->seen, std::vector<std::string>{"draw"});
    // The nested default processing validated the second invalidation.
    EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));
}

TEST_F(EventBuilder, UnhandledCloseDestroysAndHandledCloseKeepsTheWindow) {
    struct closing : recording_contents {
        zel::ui::events::close_event_handler handler;
        void on_window_event(zel::ui::events::window_event& e) override { e.dispatch(handler); }
        void on_input_event(zel::ui::events::input_event& e) override { e.dispatch(handler); }
    };
    auto closer = std::make_shared<closing>();
    window_->set_contents(closer);
    EXPECT_EQ(send(WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(hwnd_));
    EXPECT_TRUE(closer->handler.close_requested);

    closer->handler.close_requested = false;
    EXPECT_EQ(send(WM_KEYDOWN, VK_ESCAPE, 1), 0);
    EXPECT_TRUE(closer->handler.close_requested);

    window_->set_contents(contents_);
    send(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(EventBuilder, WindowFlagsFollowTheEvents) {
    ShowWindow(hwnd_, SW_SHOW);
    ValidateRect(hwnd_, nullptr);
    EXPECT_TRUE(window_->flags().shown);
    EXPECT_TRUE(window_->flags().active);
    EXPECT_TRUE(window_->flags().focused);
    EXPECT_EQ(window_->flags().size_kind, 2);  // from the creation's WM_SIZE
    platform::win32::post_input(
        {.type = input_type::focus_loss, .process = "\\Device\\HarddiskVolume3\\Apps\\chat.exe"}, hwnd_);
    contents_->seen.clear();
    pump_all();
    EXPECT_FALSE(window_->flags().active);
    EXPECT_FALSE(window_->flags().focused);
    EXPECT_EQ(contents_->seen, (std::vector<std::string>{"activate 0", "focus 0 chat.exe"}));
    ShowWindow(hwnd_, SW_MINIMIZE);
    EXPECT_EQ(window_->flags().size_kind, 0);
}

TEST_F(EventBuilder, FocusGainedNamesNoProcess) {
    contents_->seen.clear();
    send(WM_SETFOCUS);
    EXPECT_EQ(contents_->seen, std::vector<std::string>{"focus 1 unknown process"});
}

TEST_F(EventBuilder, HandlerExceptionIsLoggedAndRecordedNotEndingTheProcess) {
    zel::testing::log_capture log;
    contents_->on_event = [](const std::string& e) {
        if (e.rfind("key", 0) == 0) throw std::runtime_error("handler broke");
    };
    EXPECT_EQ(send(WM_KEYDOWN, 'A', 1), 0);
    EXPECT_TRUE(window_->events().failed());
    EXPECT_EQ(window_->events().error_text(), "handler broke");
    EXPECT_EQ(log.messages_at(&zel::logging::error),
              std::vector<std::string>{"Aborting application on exception: handler broke"});
    EXPECT_EQ(zel::ui::take_message_failure(), std::optional<std::string>("handler broke"));
}

TEST(TranslateVirtualKey, Table) {
    struct row {
        UINT virtual_key;
        int code;
    };
    const row rows[] = {{'0', 1},        {'9', 10},          {'A', 11},          {'Z', 36},        {VK_CANCEL, 37},
                        {VK_ESCAPE, 47}, {VK_SPACE, 48},     {VK_HOME, 52},      {VK_LEFT, 53},    {VK_RIGHT, 54},
                        {VK_UP, 55},     {VK_DOWN, 56},      {VK_SELECT, 57},    {VK_HELP, 63},    {VK_SLEEP, 64},
                        {VK_NUMPAD0, 65}, {VK_NUMPAD9, 74},  {VK_MULTIPLY, 75},  {VK_DIVIDE, 80},  {VK_NUMLOCK, 81},
                        {VK_SCROLL, 82}, {VK_F1, 83},        {VK_F13, 95},       {VK_F24, 106},    {VK_OEM_PERIOD, 107},
                        {VK_OEM_COMMA, 108}, {VK_LWIN, 0},   {VK_LSHIFT, 0},     {0x3A, 0},        {VK_APPS, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(static_cast<int>(player::ui::translate_virtual_key(r.virtual_key)), r.code) << r.virtual_key;
}

}  // namespace
