#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence_event.hpp"

#include <stdexcept>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

HRESULT hresult_from_last_error() {
    const DWORD error = GetLastError();
    return error == 0 ? E_FAIL : static_cast<HRESULT>((error & 0xFFFF) | 0x80070000u);
}

}  // namespace

dx_fence_event::dx_fence_event(bool manual_reset) {
    m_event = CreateEventExW(nullptr, nullptr, manual_reset ? CREATE_EVENT_MANUAL_RESET : 0, EVENT_ALL_ACCESS);
    if (!m_event)
        throw std::runtime_error(format_hresult_error_report(
            __FILE__, __LINE__, __PRETTY_FUNCTION__,
            "CreateEventExW(nullptr, nullptr, flags, EVENT_ALL_ACCESS)", hresult_from_last_error()));
}

dx_fence_event::~dx_fence_event() { CloseHandle(m_event); }

bool dx_fence_event::wait(std::uint32_t milliseconds) const {
    return WaitForSingleObjectEx(m_event, milliseconds, FALSE) == WAIT_OBJECT_0;
}

void dx_fence_event::reset() const { ResetEvent(m_event); }

}  // namespace vq_gfx::dx12
