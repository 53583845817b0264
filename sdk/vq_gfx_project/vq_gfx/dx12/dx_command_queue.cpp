#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_queue.hpp"

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

dx_command_queue::dx_command_queue(ID3D12Device* device, D3D12_COMMAND_LIST_TYPE type,
                                   D3D12_COMMAND_QUEUE_PRIORITY priority)
    : m_device(device) {
    m_desc = {type, priority, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
    VQ_GFX_CHECK_HRESULT(device->CreateCommandQueue(&m_desc, IID_PPV_ARGS(m_native.receive())));
}

std::uint32_t dx_command_queue::type() const {
    switch (m_desc.Type) {
        case D3D12_COMMAND_LIST_TYPE_COMPUTE: return queue_kind::compute;
        case D3D12_COMMAND_LIST_TYPE_COPY: return queue_kind::copy;
        default: return queue_kind::universal;
    }
}

void dx_command_queue::signal(dx_fence& fence, std::uint64_t value) const {
    VQ_GFX_CHECK_HRESULT(m_native->Signal(fence.native(), value));
}

void dx_command_queue::wait(const dx_fence& fence, std::uint64_t value) const {
    VQ_GFX_CHECK_HRESULT(m_native->Wait(fence.native(), value));
}

std::uint64_t dx_command_queue::take_submission_value() {
    std::lock_guard guard(m_mutex);
    m_last_submitted = m_next_value++;
    return m_last_submitted;
}

std::uint64_t dx_command_queue::timestamp_frequency() const {
    std::uint64_t frequency = 0;
    VQ_GFX_CHECK_HRESULT(m_native->GetTimestampFrequency(&frequency));
    return frequency;
}

}  // namespace vq_gfx::dx12
