#pragma once
// An upload ring the GPU reads directly: per-frame constants, vertices and
// other data written by the CPU are carved out of it, one write head per GPU
// node. Without a fence set the stream is lock-free and its size must cover
// every frame in flight; with one it remembers which frame used which range
// and waits for the GPU before handing out memory a frame may still read.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include <boost/core/noncopyable.hpp>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::graphics {

class afr_fence_set;
class buffer;
class device;
class fence_event;

struct gpu_stream_allocation {
    // Each node's GPU virtual address of the range.
    afr_set<std::uint64_t> gpu_addresses;
    // Where the caller writes: the current node's copy.
    std::uint8_t* cpu_address = nullptr;
    // Of the range in the ring.
    std::uint32_t offset = 0;
};

// A range handed out to the frame that finishes when the node's fence
// reaches `fence_value`. Positions count bytes from the stream's creation
// across wraps (lap × size + offset), so a range that wraps or a ring that
// has been gone round is never ambiguous.
struct gpu_stream_region {
    std::uint64_t fence_value = 0;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

class gpu_stream : private boost::noncopyable {
public:
    // `alignment` must be a power of two. `fences` (may be null) are those
    // of the queue that executes the frames using the stream; they must
    // outlive it. The device's error passes on when the ring cannot be
    // made or mapped.
    gpu_stream(device& device, std::uint32_t size, std::uint32_t alignment, afr_fence_set* fences);
    virtual ~gpu_stream();

    // A range of `size` bytes rounded up to the alignment, on the current
    // node; callable from any thread. A request larger than the ring throws
    // graphics_error. With fences, a range some submitted frame may still
    // read is handed out only after the GPU has finished that frame; a
    // request that would overrun what the frame being recorded already
    // holds throws graphics_error (no wait could free it).
    gpu_stream_allocation allocate(std::uint32_t size);

    std::uint32_t size() const { return m_size; }
    std::uint32_t alignment() const { return m_alignment; }
    const buffer& gpu_buffer() const { return *m_buffer; }

    // Ranges of a node not yet known to be finished (with fences).
    std::size_t pending_regions(std::int32_t node) const;
    // How often an allocation waited for the GPU.
    std::uint64_t overflow_waits() const;

private:
    std::uint32_t allocate_unfenced(std::size_t node, std::uint32_t size);
    std::uint32_t allocate_fenced(std::size_t node, std::uint32_t size);
    void retire(std::deque<gpu_stream_region>& regions, std::uint64_t completed);

    std::unique_ptr<buffer> m_buffer;
    mapped_subresource m_mapped;
    const afr_state& m_afr;
    std::array<std::atomic<std::uint32_t>, afr_state::max_node_count> m_heads{};
    std::uint32_t m_size;
    std::uint32_t m_alignment;
    afr_fence_set* m_fences;
    // Guarded by m_lock, used only with fences.
    std::array<std::uint64_t, afr_state::max_node_count> m_laps{};
    std::array<std::deque<gpu_stream_region>, afr_state::max_node_count> m_regions;
    std::uint64_t m_overflow_waits = 0;
    mutable light_mutex m_lock;
    std::unique_ptr<fence_event> m_event;
};

}  // namespace zel::graphics
