#pragma once
// Window events: what happened to a window, in the engine's terms. Each
// event dispatches itself to the handler operation of its kind; handlers
// mark it handled to stop the platform's default processing.
#include <cstdint>
#include <string>

namespace zel::ui::events {

class display_resolution_changed;
class keyboard_focus_event;
class window_show_event;
class activate_event;
class size_event;
class mouse_capture_lost_event;
class draw_event;
class window_close_event;

class window_event_handler {
public:
    virtual ~window_event_handler() = default;
    virtual void on_display_resolution_changed(display_resolution_changed& e) = 0;
    virtual void on_keyboard_focus(keyboard_focus_event& e) = 0;
    virtual void on_show(window_show_event& e) = 0;
    virtual void on_activate(activate_event& e) = 0;
    virtual void on_size(size_event& e) = 0;
    virtual void on_mouse_capture_lost(mouse_capture_lost_event& e) = 0;
    virtual void on_draw(draw_event& e) = 0;
    virtual void on_close(window_close_event& e) = 0;
};

class default_window_event_handler : public window_event_handler {
public:
    void on_display_resolution_changed(display_resolution_changed&) override {}
    void on_keyboard_focus(keyboard_focus_event&) override {}
    void on_show(window_show_event&) override {}
    void on_activate(activate_event&) override {}
    void on_size(size_event&) override {}
    void on_mouse_capture_lost(mouse_capture_lost_event&) override {}
    void on_draw(draw_event&) override {}
    void on_close(window_close_event&) override {}
};

class window_event {
public:
    window_event() = default;
    window_event(const window_event&) = delete;
    window_event& operator=(const window_event&) = delete;
    virtual ~window_event() = default;
    virtual void dispatch(window_event_handler& handler) = 0;

    bool handled = false;
};

class display_resolution_changed : public window_event {
public:
    display_resolution_changed(std::int32_t w, std::int32_t h) : width(w), height(h) {}
    void dispatch(window_event_handler& handler) override { handler.on_display_resolution_changed(*this); }
    std::int32_t width;
    std::int32_t height;
};

class keyboard_focus_event : public window_event {
public:
    keyboard_focus_event(bool g, std::string p) : gained(g), process(std::move(p)) {}
    void dispatch(window_event_handler& handler) override { handler.on_keyboard_focus(*this); }
    bool gained;
    // The image file name of the process that took the focus, or "unknown process".
    std::string process;
};

class window_show_event : public window_event {
public:
    explicit window_show_event(bool s) : shown(s) {}
    void dispatch(window_event_handler& handler) override { handler.on_show(*this); }
    bool shown;
};

class activate_event : public window_event {
public:
    explicit activate_event(bool a) : active(a) {}
    void dispatch(window_event_handler& handler) override { handler.on_activate(*this); }
    bool active;
};

// Size kinds.
constexpr std::int32_t size_minimized = 0;
constexpr std::int32_t size_maximized = 1;
constexpr std::int32_t size_restored = 2;
constexpr std::int32_t size_other_maximized = 3;
constexpr std::int32_t size_other_restored = 4;

class size_event : public window_event {
public:
    size_event(std::int32_t w, std::int32_t h, std::int32_t k) : width(w), height(h), kind(k) {}
    void dispatch(window_event_handler& handler) override { handler.on_size(*this); }
    std::int32_t width;
    std::int32_t height;
    std::int32_t kind;
};

class mouse_capture_lost_event : public window_event {
public:
    void dispatch(window_event_handler& handler) override { handler.on_mouse_capture_lost(*this); }
};

class draw_event : public window_event {
public:
    void dispatch(window_event_handler& handler) override { handler.on_draw(*this); }
};

class window_close_event : public window_event {
public:
    void dispatch(window_event_handler& handler) override { handler.on_close(*this); }
};

}  // namespace zel::ui::events
