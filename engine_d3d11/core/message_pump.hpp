#pragma once
// The Direct3D 11 workload's message pump over the thread's Win32 queue,
// called by the frame loop and the loading screen between frames. Its
// listener and stop interface are the engine core's (same contract).
#include <cstdint>
#include <optional>

#include "engine/zel/ui/message_pump_controller.hpp"
#include "engine/zel/ui/message_pump_listener.hpp"

namespace zel::win32::inline d3d11 {

using message_pump_listener = zel::ui::message_pump_listener;
using message_pump_controller = zel::ui::message_pump_controller;

class message_pump : public message_pump_controller {
public:
    // Idles while the queue is empty and the listener asks for it, then
    // dispatches until the queue is empty or a stop is requested. Returns
    // the exit code when WM_QUIT was retrieved (without after_messages),
    // else nothing. GetMessage failing throws zel::win32_error.
    std::optional<std::int32_t> pump(message_pump_listener& listener);

    // Only inside a pump call on this object; never withdrawn, so every
    // later pump call returns after its first idle call or batch check.
    void request_stop() override;

    bool running() const { return m_running; }

private:
    bool m_running = false;
    bool m_stop_requested = false;
};

}  // namespace zel::win32::inline d3d11
