#pragma once
// A native fence, and the Windows event the CPU waits on for it.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/fence.hpp"
#include "engine/zel/graphics/fence_event.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_fence final : public fence {
public:
    // Takes over the caller's reference.
    explicit dx_fence(ID3D12Fence* native) : m_native(native) {}
    std::uint64_t completed_value() override { return m_native->GetCompletedValue(); }
    void signal(std::uint64_t value) override;
    void set_event_on_completion(std::uint64_t value, fence_event& e) const override;
    ID3D12Fence* native() const { return m_native.get(); }

private:
    com_ptr<ID3D12Fence> m_native;
};

class dx_fence_event final : public fence_event {
public:
    explicit dx_fence_event(bool manual_reset);
    ~dx_fence_event() override;
    dx_fence_event(const dx_fence_event&) = delete;
    dx_fence_event& operator=(const dx_fence_event&) = delete;

    bool wait(std::int32_t milliseconds) override;
    void wait() override;
    void reset() override;
    HANDLE native() const { return m_native_handle; }

private:
    HANDLE m_native_handle;
};

}  // namespace zel::graphics::dx
