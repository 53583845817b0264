#pragma once
// A small ring of command allocators for one command list on one node. An
// allocator is reused only after the GPU has passed the fence value of the
// submission that last used it.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/fence.hpp"
#include "engine/zel/graphics/fence_event.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_device;
class dx_command_list;

class command_allocator_ring {
public:
    static constexpr std::int32_t max_allocators = 5;

    // When an allocator is free again: `fence` has reached `value`, waking
    // on `event`. A batch shares the point of its last list.
    struct completion_point {
        graphics::fence* fence = nullptr;
        std::uint64_t value = 0;
        graphics::fence_event* event = nullptr;
    };

    // `count` is clamped to 1..5.
    command_allocator_ring(dx_device& device, D3D12_COMMAND_LIST_TYPE type, std::int32_t count);
    ~command_allocator_ring();
    command_allocator_ring(const command_allocator_ring&) = delete;
    command_allocator_ring& operator=(const command_allocator_ring&) = delete;

    ID3D12CommandAllocator* current() const { return m_allocators[m_current_index].get(); }
    // Moves to the next allocator, waits until the GPU is done with it and
    // resets it.
    ID3D12CommandAllocator* reset_next();
    // One fence signal for a whole batch, on the queue it was executed on.
    static void signal_command_list_executed(ID3D12CommandQueue* command_queue, std::int32_t count,
                                             dx_command_list* const* lists);

    std::int32_t count() const { return m_count; }
    std::int32_t current_index() const { return m_current_index; }
    const completion_point& point(std::int32_t index) const { return m_points[index]; }
    std::uint64_t next_fence_value() const { return m_next_fence_value; }
    fence& ring_fence() const { return *m_fence; }

private:
    std::int32_t m_current_index = 0;
    std::int32_t m_count;
    std::array<com_ptr<ID3D12CommandAllocator>, max_allocators> m_allocators;
    std::unique_ptr<fence> m_fence;
    std::unique_ptr<fence_event> m_event;
    std::uint64_t m_next_fence_value = 1;
    std::array<completion_point, max_allocators> m_points{};
};

}  // namespace zel::graphics::dx
