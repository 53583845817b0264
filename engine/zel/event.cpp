#include "engine/zel/event.hpp"

#include "engine/zel/win32_error.hpp"

namespace zel {

void create_event(event_holder& holder, bool manual_reset, bool initially_set) {
    DWORD flags = 0;
    if (manual_reset) flags |= CREATE_EVENT_MANUAL_RESET;
    if (initially_set) flags |= CREATE_EVENT_INITIAL_SET;
    holder.handle = CreateEventExA(nullptr, nullptr, flags, SYNCHRONIZE | EVENT_MODIFY_STATE);
    if (!holder.handle) throw win32_error("CreateEventEx");
}

void close_event(event_holder& holder) {
    if (holder.handle) CloseHandle(holder.handle);
    holder.handle = nullptr;
}

event_semaphore::event_semaphore(std::int64_t count) : count_(count) { create_event(event_, false, false); }

event_semaphore::~event_semaphore() { close_event(event_); }

bool event_semaphore::acquire(DWORD milliseconds) {
    for (;;) {
        std::int64_t count = count_.load();
        while (count > 0) {
            if (count_.compare_exchange_weak(count, count - 1)) {
                // Units remain: pass the wake-up on so another waiter runs.
                if (count != 1) SetEvent(event_.handle);
                return true;
            }
        }
        if (WaitForSingleObjectEx(event_.handle, milliseconds, FALSE) != WAIT_OBJECT_0) return false;
    }
}

void event_semaphore::release() {
    std::int64_t count = count_.load();
    while (!count_.compare_exchange_weak(count, count + 1)) {
    }
    if (count == 0) SetEvent(event_.handle);
}

}  // namespace zel
