#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_heap.hpp"

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

const char* type_name(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    switch (type) {
        case D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV: return "CBV_SRV_UAV";
        case D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER: return "SAMPLER";
        case D3D12_DESCRIPTOR_HEAP_TYPE_RTV: return "RTV";
        case D3D12_DESCRIPTOR_HEAP_TYPE_DSV: return "DSV";
        default: return "unknown";
    }
}

}  // namespace

dx_descriptor_heap::dx_descriptor_heap(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type,
                                       std::uint32_t static_size, std::uint32_t per_frame_size,
                                       std::uint32_t frame_count, bool shader_visible)
    : m_type(type),
      m_static_size(static_size),
      m_current_frame(static_cast<std::int32_t>(frame_count) - 1),
      m_frame_count(frame_count),
      m_per_frame_size(per_frame_size),
      m_shader_visible(shader_visible) {
    if (frame_count > max_frames) VQ_GFX_THROW_ERROR("frame_count <= max_frames", "Too many frame blocks");
    D3D12_DESCRIPTOR_HEAP_DESC desc{};
    desc.Type = type;
    desc.NumDescriptors = static_size + per_frame_size * frame_count;
    desc.Flags = shader_visible ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
    desc.NodeMask = 1;
    VQ_GFX_CHECK_HRESULT(device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(m_descriptor_heap.receive())));

    m_increment = device->GetDescriptorHandleIncrementSize(type);
    if (shader_visible) m_gpu_start = m_descriptor_heap->GetGPUDescriptorHandleForHeapStart();
    m_cpu_start = m_descriptor_heap->GetCPUDescriptorHandleForHeapStart();
    for (std::uint32_t i = 0; i < frame_count; ++i) {
        const std::uint64_t offset = (std::uint64_t{static_size} + std::uint64_t{i} * per_frame_size) * m_increment;
        m_frame_cpu_starts[i] = {m_cpu_start.ptr + offset};
        m_frame_gpu_starts[i] = {shader_visible ? m_gpu_start.ptr + offset : 0};
    }
}

std::string dx_descriptor_heap::name() const {
    return std::string(m_shader_visible ? "shader-visible " : "CPU-only ") + type_name(m_type) + " heap";
}

std::uint32_t dx_descriptor_heap::allocate_static(std::uint32_t count) {
    if (count > m_static_size - m_static_cursor) {
        const std::string message = "The static region of the " + name() + " has " +
                                    std::to_string(m_static_size - m_static_cursor) + " of " +
                                    std::to_string(m_static_size) + " descriptors left; " + std::to_string(count) +
                                    " were asked for";
        VQ_GFX_THROW_ERROR("count <= static_size - static_cursor", message.c_str());
    }
    const std::uint32_t first = m_static_cursor;
    m_static_cursor += count;
    m_static_total += count;
    return first;
}

D3D12_CPU_DESCRIPTOR_HANDLE dx_descriptor_heap::static_cpu_handle(std::uint32_t index) const {
    return {m_cpu_start.ptr + SIZE_T{index} * m_increment};
}

D3D12_GPU_DESCRIPTOR_HANDLE dx_descriptor_heap::static_gpu_handle(std::uint32_t index) const {
    return {m_shader_visible ? m_gpu_start.ptr + std::uint64_t{index} * m_increment : 0};
}

dx_descriptor_heap::frame_range dx_descriptor_heap::allocate_frame_range(std::uint32_t count) {
    if (m_frame_count == 0 || count > m_per_frame_size - m_frame_cursor) {
        const std::string message = "The frame blocks of the " + name() + " have " +
                                    std::to_string(m_frame_count == 0 ? 0 : m_per_frame_size - m_frame_cursor) +
                                    " of " + std::to_string(m_per_frame_size) + " descriptors left; " +
                                    std::to_string(count) + " were asked for";
        VQ_GFX_THROW_ERROR("count <= per_frame_size - frame_cursor", message.c_str());
    }
    frame_range range;
    range.offset = m_frame_cursor;
    const std::uint64_t offset = std::uint64_t{m_frame_cursor} * m_increment;
    for (std::uint32_t i = 0; i < m_frame_count; ++i) {
        range.cpu[i] = {m_frame_cpu_starts[i].ptr + offset};
        range.gpu[i] = {m_shader_visible ? m_frame_gpu_starts[i].ptr + offset : 0};
    }
    m_frame_cursor += count;
    m_frame_total += count;
    return range;
}

}  // namespace vq_gfx::dx12
