#pragma once
// Window contents for tests: describes every event it receives in a line
// of text, and can mark events handled or throw from a handler.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/zel/ui/window_contents.hpp"

namespace player::ui::testing {

namespace events = zel::ui::events;

class recording_contents : public zel::ui::window_contents,
                           private events::window_event_handler,
                           private events::input_event_handler {
public:
    std::vector<std::string> seen;
    bool mark_handled = false;
    // Called with each description before it is recorded; may throw.
    std::function<void(const std::string&)> on_event;

    void on_input_event(events::input_event& e) override { e.dispatch(*this); }
    void on_window_event(events::window_event& e) override {
        e.dispatch(*this);
        if (mark_handled) e.handled = true;
    }
    void on_resize(const zel::ui::viewport&, std::int32_t, std::int32_t) override {}
    std::int32_t draw(zel::graphics::texture&, zel::graphics::framebuffer&, std::uint32_t, bool) override { return 0; }
    bool wants_presented_frame() override { return false; }
    void after_present(zel::graphics::texture&) override {}

private:
    template <class... T>
    void record(const T&... parts) {
        std::ostringstream text;
        (text << ... << parts);
        if (on_event) on_event(text.str());
        seen.push_back(text.str());
    }

    void on_display_resolution_changed(events::display_resolution_changed& e) override {
        record("display ", e.width, "x", e.height);
    }
    void on_keyboard_focus(events::keyboard_focus_event& e) override { record("focus ", e.gained, " ", e.process); }
    void on_show(events::window_show_event& e) override { record("show ", e.shown); }
    void on_activate(events::activate_event& e) override { record("activate ", e.active); }
    void on_size(events::size_event& e) override { record("size ", e.width, "x", e.height, " kind ", e.kind); }
    void on_mouse_capture_lost(events::mouse_capture_lost_event&) override { record("capture lost"); }
    void on_draw(events::draw_event&) override { record("draw"); }
    void on_close(events::window_close_event&) override { record("close"); }

    void on_character(events::character_event& e) override {
        record("char ", e.character, " mods ", e.modifiers);
        e.handled = mark_handled;
    }
    void on_key(events::key_event& e) override {
        record("key ", static_cast<int>(e.key), e.pressed ? " pressed" : " released", " mods ", e.modifiers);
        e.handled = mark_handled;
    }
    void on_mouse_wheel(events::mouse_wheel_event& e) override {
        record("wheel ", e.amount, " steps ", e.steps, " at ", e.x, ",", e.y);
    }
    void on_mouse_button(events::mouse_button_event& e) override {
        record("button ", e.button, e.pressed ? " pressed" : " released", e.double_click ? " double" : "", " at ",
               e.x, ",", e.y, " mods ", e.modifiers);
    }
    void on_reset() override { record("reset"); }
    void on_mouse_leave(events::mouse_leave_event&) override { record("leave"); }
    void on_mouse_motion(events::mouse_motion_event& e) override {
        record("motion ", e.x, ",", e.y, " mods ", e.modifiers);
    }
};

}  // namespace player::ui::testing
