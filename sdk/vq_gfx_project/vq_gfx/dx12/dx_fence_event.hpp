#pragma once
// A Win32 event that a fence signals on reaching a value.
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace vq_gfx::dx12 {

class dx_fence_event {
public:
    // Manual-reset by default: it stays set until reset. An auto-reset event
    // is consumed by the wait it ends. Throws the failed-call report when
    // the event cannot be made.
    explicit dx_fence_event(bool manual_reset = true);
    ~dx_fence_event();
    dx_fence_event(const dx_fence_event&) = delete;
    dx_fence_event& operator=(const dx_fence_event&) = delete;

    HANDLE native() const { return m_event; }
    // True when the event was set within `milliseconds` (INFINITE: no limit).
    bool wait(std::uint32_t milliseconds = INFINITE) const;
    void reset() const;

private:
    HANDLE m_event = nullptr;
};

}  // namespace vq_gfx::dx12
