#pragma once
// What the owner of a pump call hears while it runs.

namespace zel::ui {

class message_pump_listener {
public:
    virtual ~message_pump_listener() = default;
    // Called while no message is queued; true asks for another idle turn.
    virtual bool on_idle() { return false; }
    // Called when dispatching ends because the queue is empty or a stop was
    // requested.
    virtual void after_messages() {}
    // Notifications the pump does not send; kept for listeners that use them.
    virtual void on_message_begin() {}
    virtual void on_message_end() {}
};

}  // namespace zel::ui
