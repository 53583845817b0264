#pragma once
// One native descriptor heap split into a static region, handed out from a
// cursor that only grows, and up to five per-frame blocks that share one
// cursor (a range taken is the same offset in every block). Nothing is ever
// given back. Taking past a region throws an error naming the heap.
#include <array>
#include <cstdint>
#include <string>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

class dx_descriptor_heap {
public:
    static constexpr std::uint32_t max_frames = 5;

    // Holds static_size + per_frame_size * frame_count descriptors. Throws
    // the failed-call report when the heap cannot be made, and the check
    // report for more than max_frames blocks.
    dx_descriptor_heap(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type, std::uint32_t static_size,
                       std::uint32_t per_frame_size, std::uint32_t frame_count, bool shader_visible);

    // The first of `count` static descriptors; throws when fewer are left.
    std::uint32_t allocate_static(std::uint32_t count);
    D3D12_CPU_DESCRIPTOR_HANDLE static_cpu_handle(std::uint32_t index) const;
    D3D12_GPU_DESCRIPTOR_HANDLE static_gpu_handle(std::uint32_t index) const;

    // `count` descriptors at the same offset of every frame block.
    struct frame_range {
        std::uint32_t offset = 0;
        std::array<D3D12_CPU_DESCRIPTOR_HANDLE, max_frames> cpu{};
        std::array<D3D12_GPU_DESCRIPTOR_HANDLE, max_frames> gpu{};
    };
    // Throws when a block has fewer than `count` left.
    frame_range allocate_frame_range(std::uint32_t count);

    ID3D12DescriptorHeap* native() const { return m_descriptor_heap.get(); }
    D3D12_DESCRIPTOR_HEAP_TYPE type() const { return m_type; }
    bool shader_visible() const { return m_shader_visible; }
    D3D12_CPU_DESCRIPTOR_HANDLE cpu_start() const { return m_cpu_start; }
    // Zero for a heap that is not shader-visible.
    D3D12_GPU_DESCRIPTOR_HANDLE gpu_start() const { return m_gpu_start; }
    std::uint32_t increment() const { return m_increment; }
    std::uint32_t static_size() const { return m_static_size; }
    std::uint32_t per_frame_size() const { return m_per_frame_size; }
    std::uint32_t frame_count() const { return m_frame_count; }
    std::uint32_t total_size() const { return m_static_size + m_per_frame_size * m_frame_count; }
    // The frame block the current frame writes (frame count - 1 at first).
    std::int32_t current_frame() const { return m_current_frame; }
    std::uint64_t static_allocated() const { return m_static_total; }
    // The next free static descriptor.
    std::uint32_t static_cursor() const { return m_static_cursor; }
    std::uint64_t frame_allocated() const { return m_frame_total; }
    // "shader-visible CBV_SRV_UAV heap" and the like, for messages.
    std::string name() const;

private:
    vq_platform::com_ptr<ID3D12DescriptorHeap> m_descriptor_heap;
    D3D12_DESCRIPTOR_HEAP_TYPE m_type;
    D3D12_CPU_DESCRIPTOR_HANDLE m_cpu_start{};
    D3D12_GPU_DESCRIPTOR_HANDLE m_gpu_start{};
    std::uint32_t m_increment = 0;
    std::uint32_t m_static_size;
    std::array<D3D12_GPU_DESCRIPTOR_HANDLE, max_frames> m_frame_gpu_starts{};
    std::array<D3D12_CPU_DESCRIPTOR_HANDLE, max_frames> m_frame_cpu_starts{};
    std::int32_t m_current_frame;
    std::uint32_t m_frame_count;
    std::uint32_t m_per_frame_size;
    std::uint32_t m_static_cursor = 0;
    std::uint64_t m_static_total = 0;
    std::uint32_t m_frame_cursor = 0;
    std::uint64_t m_frame_total = 0;
    bool m_shader_visible;
};

}  // namespace vq_gfx::dx12
