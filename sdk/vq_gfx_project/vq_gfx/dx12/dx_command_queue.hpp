#pragma once
// An owned native command queue, as the abstraction's command_queue.
#include <cstdint>
#include <mutex>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

class dx_command_queue : public command_queue {
public:
    // Throws the failed-call report when the queue cannot be made.
    dx_command_queue(ID3D12Device* device, D3D12_COMMAND_LIST_TYPE type, D3D12_COMMAND_QUEUE_PRIORITY priority);

    // 2 for compute, 4 for copy, 1 for every other list type.
    std::uint32_t type() const override;
    void signal(dx_fence& fence, std::uint64_t value) const;
    // The queue waits on the GPU until the fence reaches `value`.
    void wait(const dx_fence& fence, std::uint64_t value) const;
    // Ticks per second of the queue's timestamps.
    std::uint64_t timestamp_frequency() const;
    // Hands out the next fence value of a submission to this queue (values
    // rise by one per submission, whichever pool submits) and records it as
    // the last submitted one.
    std::uint64_t take_submission_value();
    std::uint64_t last_submitted_value() const { return m_last_submitted; }
    ID3D12CommandQueue* native() const { return m_native.get(); }
    const D3D12_COMMAND_QUEUE_DESC& desc() const { return m_desc; }

private:
    ID3D12Device* m_device;
    // The next fence value and the last submitted one, for the work pools.
    std::uint64_t m_next_value = 1;
    std::uint64_t m_last_submitted = 0;
    vq_platform::com_ptr<ID3D12CommandQueue> m_native;
    D3D12_COMMAND_QUEUE_DESC m_desc{};
    std::mutex m_mutex;
};

}  // namespace vq_gfx::dx12
