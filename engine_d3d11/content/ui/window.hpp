#pragma once
// The workload window as the run sees it: a window event handler that also
// takes input events, reports its state and client size and can be asked
// to repaint; the Win32 features a window offers beside that; and what a
// window shows.
#include <cstdint>
#include <string>

#include "engine_d3d11/content/ui/events.hpp"
#include "platform/win32/win32.hpp"

namespace content::ui {

struct window_state {
    bool visible = false;
    bool active = false;
    bool keyboard_focus = false;
    std::int32_t size_kind = zel::ui::events::size_other_restored;
};

struct window_size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Where and how the window is made; the client size is the drawable area.
struct window_parameters {
    HICON icon = nullptr;
    int x = 0;
    int y = 0;
    int client_width = 0;
    int client_height = 0;
};

class window : public window_event_handler {
public:
    virtual void on_input_event(input_event& e) = 0;
    virtual const window_state& state() const = 0;
    // Throws zel::win32_error "GetClientRect".
    virtual window_size client_size() const = 0;
    // Asks for a paint of the whole client area; throws zel::win32_error
    // "InvalidateRect".
    virtual void invalidate() = 0;
};

class win32_features {
public:
    virtual ~win32_features() = default;
    virtual void show_message(const std::string& text, const std::string& caption) = 0;
};

// What a native window routes its events to.
class win32_window_contents {
public:
    virtual ~win32_window_contents() = default;
    virtual void on_input_event(input_event& e) = 0;
    virtual void on_window_event(window_event& e) = 0;
};

}  // namespace content::ui
