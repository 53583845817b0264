#include "engine/zel/dx/command_allocator_ring.hpp"

#include <algorithm>

#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_fence.hpp"

namespace zel::graphics::dx {

command_allocator_ring::command_allocator_ring(dx_device& device, D3D12_COMMAND_LIST_TYPE type, std::int32_t count)
    : m_count(std::clamp(count, 1, max_allocators)) {
    m_fence = device.create_fence(0, 0);
    m_event = device.create_fence_event(true);
    for (std::int32_t i = 0; i < m_count; ++i) {
        ZEL_DX_CALL(device.native()->CreateCommandAllocator( type, IID_PPV_ARGS(m_allocators[i].receive())));
        m_points[i] = {m_fence.get(), 0, m_event.get()};
    }
}

command_allocator_ring::~command_allocator_ring() {
    m_event.reset();
    m_fence.reset();
}

ID3D12CommandAllocator* command_allocator_ring::reset_next() {
    m_current_index = (m_current_index + 1) % m_count;
    const completion_point& point = m_points[m_current_index];
    if (point.fence && point.fence->completed_value() < point.value) point.event->wait();
    ZEL_DX_CALL(m_allocators[m_current_index]->Reset());
    return m_allocators[m_current_index].get();
}

void command_allocator_ring::signal_command_list_executed(ID3D12CommandQueue* command_queue, std::int32_t count,
                                                          dx_command_list* const* lists) {
    command_allocator_ring& ring = *lists[count - 1]->allocator_ring();
    const std::uint64_t fence_value = ring.m_next_fence_value++;
    // Armed before the GPU can get there, so the wake-up is never missed.
    ring.m_event->reset();
    ring.m_fence->set_event_on_completion(fence_value, *ring.m_event);
    ID3D12Fence* native_fence = static_cast<dx_fence&>(*ring.m_fence).native();
    ZEL_DX_CALL(command_queue->Signal(native_fence, fence_value));
    const completion_point point{ring.m_fence.get(), fence_value, ring.m_event.get()};
    for (std::int32_t i = 0; i < count; ++i) {
        command_allocator_ring& r = *lists[i]->allocator_ring();
        r.m_points[r.m_current_index] = point;
    }
}

}  // namespace zel::graphics::dx
