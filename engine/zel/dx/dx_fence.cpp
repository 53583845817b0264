#include "engine/zel/dx/dx_fence.hpp"

#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {

void dx_fence::signal(std::uint64_t value) { ZEL_DX_CALL(m_native->Signal(value)); }

void dx_fence::set_event_on_completion(std::uint64_t value, fence_event& e) const {
    ZEL_DX_CALL(m_native->SetEventOnCompletion( value, static_cast<dx_fence_event&>(e).native()));
}

dx_fence_event::dx_fence_event(bool manual_reset)
    : m_native_handle(CreateEventExA(nullptr, nullptr, manual_reset ? 1 : 0, EVENT_ALL_ACCESS)) {}

dx_fence_event::~dx_fence_event() {
    if (m_native_handle) CloseHandle(m_native_handle);
}

bool dx_fence_event::wait(std::int32_t milliseconds) {
    return WaitForSingleObject(m_native_handle, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

void dx_fence_event::wait() { WaitForSingleObject(m_native_handle, INFINITE); }

void dx_fence_event::reset() { ZEL_DX_CHECK(ResetEvent(m_native_handle) == TRUE); }

}  // namespace zel::graphics::dx
