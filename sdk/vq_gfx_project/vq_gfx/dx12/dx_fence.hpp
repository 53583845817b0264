#pragma once
// An owned native fence, optionally shared with a second device (another
// adapter's) through an NT handle.
#include <cstdint>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence_event.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

class dx_fence {
public:
    // With D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER (2) among `flags` the fence
    // gets a shared handle; otherwise it has none. Failed calls throw the
    // failed-call report; nothing is kept of a fence that failed.
    dx_fence(ID3D12Device* device, std::uint64_t initial_value, std::uint32_t flags);
    // The same fence, opened on `device` through `shared`'s handle.
    dx_fence(const dx_fence& shared, ID3D12Device* device);
    ~dx_fence();
    dx_fence(const dx_fence&) = delete;
    dx_fence& operator=(const dx_fence&) = delete;

    ID3D12Fence* native() const { return m_native.get(); }
    // Null for a fence that is not shared across adapters.
    HANDLE shared_handle() const { return m_shared_handle; }
    void set_event_on_completion(std::uint64_t value, dx_fence_event& e) const;

private:
    vq_platform::com_ptr<ID3D12Fence> m_native;
    HANDLE m_shared_handle = nullptr;
};

}  // namespace vq_gfx::dx12
