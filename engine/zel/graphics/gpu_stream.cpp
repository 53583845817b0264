#include "engine/zel/graphics/gpu_stream.hpp"

#include <limits>
#include <string>

#include "engine/zel/graphics/afr_fence_set.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {
namespace {

std::string too_large_message(std::uint64_t requested, std::uint64_t rounded, std::uint32_t capacity) {
    return "GPU stream request of " + std::to_string(requested) + " bytes (" + std::to_string(rounded) +
           " after alignment) is larger than the stream of " + std::to_string(capacity) + " bytes";
}

}  // namespace

gpu_stream::gpu_stream(device& device, std::uint32_t size, std::uint32_t alignment, afr_fence_set* fences)
    : m_afr(device.afr()), m_size(size), m_alignment(alignment), m_fences(fences) {
    ZEL_GRAPHICS_CHECK(alignment != 0 && (alignment & (alignment - 1)) == 0);
    // Engine buffer sizes are signed 32-bit.
    ZEL_GRAPHICS_CHECK(size <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
    m_event = device.create_fence_event(true);
    for (auto& head : m_heads) head.store(0, std::memory_order_relaxed);
    m_buffer = std::make_unique<buffer>(device, memory_kinds::upload, buffer_desc{static_cast<std::int32_t>(size), 0},
                                        resource_states::generic_read, nullptr);
    // The ring stays mapped on every node for the stream's whole life.
    m_mapped = device.map(m_buffer->native(), 0, map_every_node, map_write, 0, 0, static_cast<std::int32_t>(size));
}

// The members then go in reverse order: the event and the regions before
// the ring's buffer.
gpu_stream::~gpu_stream() { m_buffer->owner().unmap(m_buffer->native(), 0, map_every_node); }

gpu_stream_allocation gpu_stream::allocate(std::uint32_t size) {
    const std::uint64_t rounded =
        (static_cast<std::uint64_t>(size) + m_alignment - 1) & ~static_cast<std::uint64_t>(m_alignment - 1);
    if (rounded > m_size) throw graphics_error(too_large_message(size, rounded, m_size));
    const auto node = static_cast<std::size_t>(m_afr.current_node);
    const std::uint32_t aligned = static_cast<std::uint32_t>(rounded);
    const std::uint32_t start = m_fences ? allocate_fenced(node, aligned) : allocate_unfenced(node, aligned);

    gpu_stream_allocation result;
    result.gpu_addresses = afr_set<std::uint64_t>(&m_afr);
    for (const std::uint64_t address : m_buffer->gpu_addresses()) result.gpu_addresses.push_back(address + start);
    result.cpu_address = static_cast<std::uint8_t*>(m_mapped.data.afr_data(node)) + start;
    result.offset = start;
    return result;
}

std::uint32_t gpu_stream::allocate_unfenced(std::size_t node, std::uint32_t size) {
    std::atomic<std::uint32_t>& head_cell = m_heads[node];
    std::uint32_t head = head_cell.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint32_t start = static_cast<std::uint64_t>(head) + size > m_size ? 0 : head;
        if (head_cell.compare_exchange_weak(head, start + size, std::memory_order_release, std::memory_order_relaxed))
            return start;
    }
}

void gpu_stream::retire(std::deque<gpu_stream_region>& regions, std::uint64_t completed) {
    while (!regions.empty() && regions.front().fence_value <= completed) regions.pop_front();
}

std::uint32_t gpu_stream::allocate_fenced(std::size_t node, std::uint32_t size) {
    light_mutex::scoped_lock guard(m_lock);
    const std::uint32_t head = m_heads[node].load(std::memory_order_relaxed);
    const bool wrap = static_cast<std::uint64_t>(head) + size > m_size;
    const std::uint32_t start = wrap ? 0 : head;
    const std::uint64_t lap = m_laps[node] + (wrap ? 1 : 0);
    const std::uint64_t begin = lap * m_size + start;
    const std::uint64_t end = begin + size;

    // The value the node's fence reaches when the frame now being recorded
    // is finished.
    const std::uint64_t frame_value = m_fences->current_value() + 1;
    std::deque<gpu_stream_region>& regions = m_regions[node];
    retire(regions, m_fences->current_fence().completed_value());

    // The bytes of a region are used again one ring size further on; the
    // front region starts first, so it is the first one the new range can
    // reach. Wait for as many frames as the range reaches, not just one.
    while (!regions.empty() && end > regions.front().begin + m_size) {
        const std::uint64_t needed = regions.front().fence_value;
        if (needed >= frame_value)
            throw graphics_error("GPU stream of " + std::to_string(m_size) + " bytes overrun by one frame: a range of " +
                                 std::to_string(size) + " bytes would overwrite data written for the same frame");
        m_fences->wait(needed, *m_event);
        ++m_overflow_waits;
        retire(regions, m_fences->current_fence().completed_value());
    }

    if (regions.empty() || regions.back().fence_value < frame_value)
        regions.push_back({frame_value, begin, end});
    else
        regions.back().end = end;
    m_laps[node] = lap;
    m_heads[node].store(start + size, std::memory_order_release);
    return start;
}

std::size_t gpu_stream::pending_regions(std::int32_t node) const {
    light_mutex::scoped_lock guard(m_lock);
    return m_regions[static_cast<std::size_t>(m_afr.resolve(node))].size();
}

std::uint64_t gpu_stream::overflow_waits() const {
    light_mutex::scoped_lock guard(m_lock);
    return m_overflow_waits;
}

}  // namespace zel::graphics
