#pragma once
// A window as the engine sees it: it receives window events (updating its
// flags) and input events, and forwards both to its contents.
#include <cstdint>

#include "engine/zel/ui/input_event.hpp"
#include "engine/zel/ui/window_event.hpp"
#include "platform/win32/win32.hpp"

namespace zel::ui {

struct window_flags {
    bool shown = false;
    bool active = false;
    bool focused = false;
    std::int32_t size_kind = events::size_other_restored;
};

struct window_size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class window : public events::window_event_handler {
public:
    virtual HWND native_handle() = 0;
    virtual void on_input_event(events::input_event& e) = 0;
    virtual window_flags& flags() = 0;
    virtual window_size client_size() = 0;
    // Returns the platform's cursor display count.
    virtual int show_cursor(bool show) = 0;
};

}  // namespace zel::ui
