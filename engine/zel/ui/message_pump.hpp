#pragma once
// The window thread's message pump: called once per turn by the frame loop
// and the loading screen, it returns as soon as the queue is empty.
#include <cstdint>
#include <optional>

#include "engine/zel/ui/message_pump_controller.hpp"
#include "engine/zel/ui/message_pump_listener.hpp"

namespace zel::ui {

class message_pump : public message_pump_controller {
public:
    // The exit code when the quit message was retrieved, else none. Called
    // on the thread that created the windows.
    virtual std::optional<std::int32_t> pump(message_pump_listener& listener) = 0;
};

}  // namespace zel::ui
