#pragma once
// The stop request of a message pump, for objects (such as the loading
// screen) that may end a pump call without knowing the pump.

namespace zel::ui {

class message_pump_controller {
public:
    virtual ~message_pump_controller() = default;
    // Asks a running pump call on this thread to return; ignored outside one.
    virtual void request_stop() = 0;
};

}  // namespace zel::ui
