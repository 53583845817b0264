#pragma once
// The workload's message pump over the thread's Win32 queue.
#include "engine/zel/ui/message_pump.hpp"

namespace player::ui {

class win32_message_pump : public zel::ui::message_pump {
public:
    // Idles while the queue is empty and the listener asks for it, then
    // dispatches until the queue is empty or a stop is requested. A failure
    // recorded by a message handler is raised once its dispatch returns.
    std::optional<std::int32_t> pump(zel::ui::message_pump_listener& listener) override;
    void request_stop() override;

    bool running() const { return running_; }
    bool stop_requested() const { return stop_requested_; }

private:
    bool running_ = false;
    bool stop_requested_ = false;
};

}  // namespace player::ui
