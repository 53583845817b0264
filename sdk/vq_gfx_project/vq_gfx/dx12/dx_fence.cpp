#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence.hpp"

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

dx_fence::dx_fence(ID3D12Device* device, std::uint64_t initial_value, std::uint32_t flags) {
    VQ_GFX_CHECK_HRESULT(device->CreateFence( initial_value, static_cast<D3D12_FENCE_FLAGS>(flags), IID_PPV_ARGS(m_native.receive())));
    if (flags & D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER)
        VQ_GFX_CHECK_HRESULT(device->CreateSharedHandle( m_native.get(), nullptr, GENERIC_ALL, nullptr, &m_shared_handle));
}

dx_fence::dx_fence(const dx_fence& shared, ID3D12Device* device) {
    // The handle stays the sharing fence's; this one only opens it.
    const HANDLE m_shared_handle = shared.m_shared_handle;
    VQ_GFX_CHECK_HRESULT(device->OpenSharedHandle(m_shared_handle, IID_PPV_ARGS(m_native.receive())));
}

dx_fence::~dx_fence() {
    if (m_shared_handle) CloseHandle(m_shared_handle);
}

void dx_fence::set_event_on_completion(std::uint64_t value, dx_fence_event& e) const {
    VQ_GFX_CHECK_HRESULT(m_native->SetEventOnCompletion(value, static_cast<dx_fence_event&>(e).native()));
}

}  // namespace vq_gfx::dx12
