#pragma once
// One descriptor heap per GPU node, handing out contiguous ranges with a
// lock-free bump allocator. Ranges are never reused: a run stays below the
// capacities, and running out is reported as an error instead of handing
// out descriptors past the heap's end.
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_device;

class descriptor_heap {
public:
    // Creates one heap per node of the device (node mask 1 << i); a failed
    // creation throws function_error.
    descriptor_heap(const dx_device& device, D3D12_DESCRIPTOR_HEAP_TYPE type, std::uint32_t capacity,
                    bool shader_visible);
    descriptor_heap(const descriptor_heap&) = delete;
    descriptor_heap& operator=(const descriptor_heap&) = delete;

    // Takes `count` descriptors on every node. A negative count, or one that
    // does not fit into what is left, throws graphics_error.
    native_descriptor_table allocate(std::int32_t count);
    // Gives the table's descriptors back to the count in use; the
    // descriptors themselves are not reused.
    void release(const native_descriptor_table& table);

    ID3D12DescriptorHeap* native(std::size_t node) const { return m_native[node].get(); }
    D3D12_DESCRIPTOR_HEAP_TYPE type() const { return type_; }
    std::uint32_t increment() const { return increment_; }
    std::uint32_t capacity() const { return capacity_; }
    std::int32_t next() const { return next_.load(); }
    std::int32_t in_use() const { return in_use_.load(); }
    bool shader_visible() const { return shader_visible_; }

private:
    const afr_state* afr_;
    std::array<com_ptr<ID3D12DescriptorHeap>, afr_state::max_node_count> m_native;
    D3D12_DESCRIPTOR_HEAP_TYPE type_;
    afr_set<std::uint64_t> cpu_start_;
    afr_set<std::uint64_t> gpu_start_;
    std::uint32_t increment_;
    std::uint32_t capacity_;
    std::atomic<std::int32_t> next_{0};
    std::atomic<std::int32_t> in_use_{0};
    bool shader_visible_;
};

}  // namespace zel::graphics::dx
