#include "engine_d3d11/core/message_pump.hpp"

#include "engine/zel/win32_error.hpp"
#include "platform/win32/win32.hpp"

namespace zel::win32::inline d3d11 {
namespace {

// Puts the running flag back on every way out of a pump call.
class running_scope {
public:
    explicit running_scope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~running_scope() { m_flag = m_saved; }
    running_scope(const running_scope&) = delete;
    running_scope& operator=(const running_scope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

bool message_waiting() {
    MSG message;
    return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

}  // namespace

std::optional<std::int32_t> message_pump::pump(message_pump_listener& listener) {
    running_scope scope(m_running);
    while (!message_waiting()) {
        const bool again = listener.on_idle();
        if (m_stop_requested) return std::nullopt;
        if (!again) break;
    }
    for (;;) {
        if (m_stop_requested || !message_waiting()) {
            listener.after_messages();
            return std::nullopt;
        }
        MSG message;
        const BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result == -1) throw zel::win32_error("GetMessage");
        if (result == 0) return static_cast<std::int32_t>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void message_pump::request_stop() {
    if (m_running) m_stop_requested = true;
}

}  // namespace zel::win32::inline d3d11
