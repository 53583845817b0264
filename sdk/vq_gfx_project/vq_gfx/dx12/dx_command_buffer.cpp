#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_command_buffer.hpp"

#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_logical_device.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/not_implemented.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

dx_command_buffer::dx_command_buffer(dx_logical_device* device, ID3D12CommandAllocator* allocator,
                                     D3D12_COMMAND_LIST_TYPE type)
    : m_device(device), m_type(type) {
    VQ_GFX_CHECK_HRESULT(device->native->CreateCommandList(0, type, allocator, nullptr, IID_PPV_ARGS(m_list.receive())));
    // A new list is open; it stays closed until a pool hands it out.
    VQ_GFX_CHECK_HRESULT(m_list->Close());
}

void dx_command_buffer::reset(ID3D12CommandAllocator* allocator) {
    VQ_GFX_CHECK_HRESULT(m_list->Reset(allocator, nullptr));
    m_open = true;
    if (m_type == D3D12_COMMAND_LIST_TYPE_COPY) return;
    UINT count = 0;
    ID3D12DescriptorHeap* heaps[2];
    for (auto* heap : m_device->shader_visible_heaps)
        if (heap) heaps[count++] = heap;
    if (count != 0) m_list->SetDescriptorHeaps(count, heaps);
}

std::uint32_t dx_command_buffer::type() const {
    switch (m_type) {
    case D3D12_COMMAND_LIST_TYPE_COMPUTE: return queue_kind::compute;
    case D3D12_COMMAND_LIST_TYPE_COPY: return queue_kind::copy;
    default: return queue_kind::universal;
    }
}

void dx_command_buffer::close() {
    VQ_GFX_CHECK_HRESULT(m_list->Close());
    m_open = false;
}

void dx_command_buffer::set_name(const char* name) {
    if (m_device->debug_names) set_native_name(m_list.get(), name);
}

void dx_command_buffer::set_marker(const char*) { throw_not_implemented(); }
void dx_command_buffer::begin_event(const char*) { throw_not_implemented(); }
void dx_command_buffer::end_event() { throw_not_implemented(); }

}  // namespace vq_gfx::dx12
