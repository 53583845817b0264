#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/win32.hpp"
#include "sdk/vq_platform/event.hpp"

namespace {

using vq_platform::event;
using vq_platform::event_type;
using vq_platform::key_code;
using vq_platform::translate_event;

TEST(TranslateEvent, KeysMapThroughTheTableAndUnmappedKeysGiveNoEvent) {
    struct key_case {
        UINT message;
        UINT virtual_key;
        event_type type;
        std::uint32_t code;
        bool pressed;
    };
    const key_case cases[] = {
        {WM_KEYDOWN, VK_DOWN, event_type::key, 56, true},
        {WM_KEYUP, VK_UP, event_type::key, 55, false},
        {WM_KEYDOWN, VK_LEFT, event_type::key, 53, true},
        {WM_KEYDOWN, VK_RIGHT, event_type::key, 54, true},
        {WM_KEYDOWN, VK_ESCAPE, event_type::key, 47, true},
        {WM_SYSKEYDOWN, 'A', event_type::key, 11, true},
        {WM_SYSKEYUP, '9', event_type::key, 10, false},
        {WM_KEYDOWN, VK_SPACE, event_type::key, 48, true},
        {WM_KEYDOWN, VK_DELETE, event_type::key, 62, true},
        {WM_KEYDOWN, VK_NUMPAD0 + 9, event_type::key, 74, true},
        {WM_KEYDOWN, VK_DIVIDE, event_type::key, 80, true},
        {WM_KEYDOWN, VK_F24, event_type::key, 106, true},
        {WM_KEYDOWN, VK_OEM_PERIOD, event_type::key, 107, true},
        {WM_KEYDOWN, VK_OEM_COMMA, event_type::key, 108, true},
        {WM_KEYDOWN, VK_LWIN, event_type::none, 0, false},
        {WM_KEYDOWN, VK_LSHIFT, event_type::none, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.virtual_key);
        const event e = translate_event(c.message, c.virtual_key, 0);
        EXPECT_EQ(e.type, c.type);
        if (c.type != event_type::key) continue;
        EXPECT_EQ(static_cast<std::uint32_t>(e.key.code), c.code);
        EXPECT_EQ(e.key.pressed, c.pressed);
    }
}

TEST(TranslateEvent, CharactersKeepTheirLowByte) {
    struct character_case {
        UINT message;
        WPARAM code;
        std::uint8_t expected;
    };
    for (const auto& c : {character_case{WM_CHAR, 'a', 'a'}, character_case{WM_CHAR, 0x1E9, 0xE9},
                          character_case{WM_SYSCHAR, 0x4100, 0x00}}) {
        const event e = translate_event(c.message, c.code, 0);
        EXPECT_EQ(e.type, event_type::character);
        EXPECT_EQ(e.character.character, c.expected);
    }
}

TEST(TranslateEvent, MouseButtonsCarryButtonPressDoubleClickAndSignedPosition) {
    struct button_case {
        UINT message;
        std::uint32_t button;
        bool pressed;
        bool double_click;
    };
    const button_case cases[] = {
        {WM_LBUTTONDOWN, 0, true, false},   {WM_LBUTTONUP, 0, false, false},  {WM_LBUTTONDBLCLK, 0, true, true},
        {WM_RBUTTONDOWN, 1, true, false},   {WM_RBUTTONUP, 1, false, false},  {WM_RBUTTONDBLCLK, 1, true, true},
        {WM_MBUTTONDOWN, 2, true, false},   {WM_MBUTTONUP, 2, false, false},  {WM_MBUTTONDBLCLK, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const event e = translate_event(c.message, 0, MAKELPARAM(-5, 300));
        ASSERT_EQ(e.type, event_type::mouse_button);
        EXPECT_EQ(e.mouse_button.button, c.button);
        EXPECT_EQ(e.mouse_button.pressed, c.pressed);
        EXPECT_EQ(e.mouse_button.double_click, c.double_click);
        EXPECT_EQ(e.mouse_button.x, -5.0f);
        EXPECT_EQ(e.mouse_button.y, 300.0f);
    }
    const event move = translate_event(WM_MOUSEMOVE, 0, MAKELPARAM(12, -7));
    ASSERT_EQ(move.type, event_type::mouse_move);
    EXPECT_EQ(move.mouse_move.x, 12.0f);
    EXPECT_EQ(move.mouse_move.y, -7.0f);
}

TEST(TranslateEvent, WindowMessagesAndOthers) {
    EXPECT_EQ(translate_event(WM_PAINT, 0, 0).type, event_type::paint);
    EXPECT_EQ(translate_event(WM_CLOSE, 0, 0).type, event_type::close);
    const event gained = translate_event(WM_SETFOCUS, 0, 0);
    ASSERT_EQ(gained.type, event_type::focus);
    EXPECT_TRUE(gained.focus.gained);
    const event lost = translate_event(WM_KILLFOCUS, 0, 0);
    ASSERT_EQ(lost.type, event_type::focus);
    EXPECT_FALSE(lost.focus.gained);
    for (UINT other : {WM_SIZE, WM_SYSCOMMAND, WM_USER, WM_MOUSELEAVE})
        EXPECT_EQ(translate_event(other, 1, 1).type, event_type::none) << other;
}

// Whole notches count from the first wheel message: one notch up is +1,
// and partial turns add up. Every sequence here ends on a whole notch, so
// the process-wide remainder is 0 again for the next test.
TEST(TranslateEvent, WheelCountsWholeNotchesFromTheFirstMessage) {
    struct wheel_step {
        int delta;
        float notches;
        std::int32_t whole;
    };
    const wheel_step steps[] = {
        {120, 1.0f, 1}, {-120, -1.0f, -1}, {60, 0.5f, 0},  {60, 0.5f, 1},     {240, 2.0f, 2},
        {-60, -0.5f, 0}, {-30, -0.25f, 0},  {-30, -0.25f, -1}, {-360, -3.0f, -3}, {120, 1.0f, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.delta);
        const event e = translate_event(WM_MOUSEWHEEL, MAKEWPARAM(0, s.delta), MAKELPARAM(2000, -40));
        ASSERT_EQ(e.type, event_type::mouse_wheel);
        EXPECT_NEAR(e.mouse_wheel.notches, s.notches, 1e-6f);
        EXPECT_EQ(e.mouse_wheel.whole_notches, s.whole);
        EXPECT_EQ(e.mouse_wheel.x, 2000.0f);  // screen coordinates, as given
        EXPECT_EQ(e.mouse_wheel.y, -40.0f);
    }
}

TEST(TranslateEvent, ModifiersAreTheKeysDownAtTranslation) {
    platform::win32::reset_windows();
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "modifiers";
    RegisterClassExA(&c);
    HWND window =
        CreateWindowExA(0, "modifiers", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Key state follows the input messages the thread has retrieved.
    const auto press = [&](UINT key, bool down) {
        platform::win32::scripted_input input;
        input.key = key;
        input.down = down;
        platform::win32::post_input(input, window);
        MSG m{};
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    };
    EXPECT_EQ(translate_event(WM_CHAR, 'a', 0).modifiers, 0u);
    press(VK_CONTROL, true);
    press(VK_SHIFT, true);
    EXPECT_EQ(translate_event(WM_CHAR, 'a', 0).modifiers, vq_platform::modifier::control | vq_platform::modifier::shift);
    press(VK_CONTROL, false);
    press(VK_MENU, true);
    EXPECT_EQ(translate_event(WM_LBUTTONDOWN, 0, 0).modifiers, vq_platform::modifier::shift | vq_platform::modifier::alt);
    platform::win32::reset_windows();
}

}  // namespace
