#include "engine/player/player_ui/dx/win32_message_pump.hpp"

#include "engine/zel/ui/message_failure.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/win32/win32.hpp"

namespace player::ui {
namespace {

// Restores the running flag on every way out of a pump call.
class running_scope {
public:
    explicit running_scope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~running_scope() { flag_ = saved_; }
    running_scope(const running_scope&) = delete;
    running_scope& operator=(const running_scope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

bool message_waiting() {
    MSG message;
    return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

}  // namespace

std::optional<std::int32_t> win32_message_pump::pump(zel::ui::message_pump_listener& listener) {
    running_scope scope(running_);
    // A handler may have failed in a message sent outside the pump.
    zel::ui::raise_pending_message_failure();
    while (!message_waiting()) {
        const bool more = listener.on_idle();
        if (stop_requested_) return std::nullopt;
        if (!more) break;
    }
    for (;;) {
        if (stop_requested_ || !message_waiting()) {
            listener.after_messages();
            return std::nullopt;
        }
        MSG message;
        const BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result == -1) throw zel::win32_error("GetMessage");
        if (result == 0) return static_cast<std::int32_t>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageA(&message);
        zel::ui::raise_pending_message_failure();
    }
}

void win32_message_pump::request_stop() {
    if (running_) stop_requested_ = true;
}

}  // namespace player::ui
