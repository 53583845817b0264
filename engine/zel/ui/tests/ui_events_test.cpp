#include <gtest/gtest.h>

#include <bitset>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/ui/close_event_handler.hpp"
#include "engine/zel/ui/message_failure.hpp"
#include "engine/zel/ui/mouse_context_handler.hpp"

namespace {

namespace events = zel::ui::events;
using zel::ui::key_code;

TEST(CloseEventHandler, CloseAndPressedEscapeRequestClosing) {
    struct key_case {
        key_code key;
        bool pressed;
        bool closes;
    };
    for (const auto& c : {key_case{key_code::escape, true, true}, key_case{key_code::escape, false, false},
                          key_case{key_code::space, true, false}}) {
        events::close_event_handler handler;
        events::key_event e(0, nullptr, c.key, c.pressed);
        e.dispatch(handler);
        EXPECT_EQ(handler.close_requested, c.closes);
        EXPECT_EQ(e.handled, c.closes);
    }
    events::close_event_handler handler;
    events::window_close_event close;
    close.dispatch(handler);
    EXPECT_TRUE(handler.close_requested);
    EXPECT_TRUE(close.handled);
}

TEST(MouseContextHandler, TracksPressedButtonsAndForgetsThemOnReset) {
    std::bitset<3> pressed;
    events::mouse_context_handler handler(pressed);
    auto button = [&](int b, bool down) {
        events::mouse_button_event e(0, nullptr, 0, 0, b, down, false);
        e.dispatch(handler);
    };
    button(0, true);
    button(2, true);
    button(7, true);  // no such button: ignored
    EXPECT_EQ(pressed.to_ulong(), 0b101u);
    button(0, false);
    EXPECT_EQ(pressed.to_ulong(), 0b100u);
    handler.on_reset();
    EXPECT_TRUE(pressed.none());
}

TEST(MessageFailure, KeepsTheFirstUntilTakenOrRaised) {
    zel::ui::take_message_failure();
    EXPECT_NO_THROW(zel::ui::raise_pending_message_failure());
    zel::ui::record_message_failure("first");
    zel::ui::record_message_failure("second");
    try {
        zel::ui::raise_pending_message_failure();
        ADD_FAILURE();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(zel::ui::take_message_failure(), std::nullopt);
    zel::ui::record_message_failure("third");
    EXPECT_EQ(zel::ui::take_message_failure(), std::optional<std::string>("third"));
}

}  // namespace
