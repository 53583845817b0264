// Query heaps with their read-back, and the native dispatch-rays record.
#include <cstring>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

// Maps bytes [begin, end) of a read-back buffer for reading; unmapped with
// nothing written.
class mapped_range {
public:
    mapped_range(ID3D12Resource* resource, std::uint64_t begin, std::uint64_t end) : m_resource(resource) {
        const D3D12_RANGE range{static_cast<SIZE_T>(begin), static_cast<SIZE_T>(end)};
        VQ_GFX_CHECK_HRESULT(resource->Map(0, &range, &m_data));
    }
    ~mapped_range() {
        const D3D12_RANGE written{0, 0};
        m_resource->Unmap(0, &written);
    }
    mapped_range(const mapped_range&) = delete;
    mapped_range& operator=(const mapped_range&) = delete;
    const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(m_data); }

private:
    ID3D12Resource* m_resource;
    void* m_data = nullptr;
};

}  // namespace

query_heap_handle dx12_backend::create_query_heap(query_type type, std::uint32_t count) {
    D3D12_QUERY_HEAP_DESC desc{};
    desc.Type = native_query_heap_type(type);
    desc.Count = count;
    desc.NodeMask = 0;
    dx_query_heap heap{{}, native_query_type(type)};
    VQ_GFX_CHECK_HRESULT(m_default_device.native->CreateQueryHeap( &desc, IID_PPV_ARGS(heap.native.receive())));
    m_query_heaps.push_back(std::move(heap));
    return m_query_heaps.size() - 1;
}

const dx_query_heap& dx12_backend::query_heap(query_heap_handle heap) const {
    if (heap >= m_query_heaps.size()) VQ_GFX_THROW_ERROR("heap < query heaps", "Invalid query heap handle");
    return m_query_heaps[heap];
}

buffer_handle dx12_backend::create_query_readback_buffer(query_type type, std::uint32_t count) {
    buffer_desc desc;
    desc.size = std::uint64_t{count} * native_query_result_type_size(native_query_type(type));
    desc.usage = 0;
    return create_buffer(resource_memory::readback, resource_state::transfer | resource_state::write, desc,
                         subresource_data{});
}

void dx12_backend::read_timestamps(buffer_handle buffer, std::uint32_t first, std::uint32_t count, double* out) {
    const mapped_range mapped(native(buffer), std::uint64_t{first} * 8, (std::uint64_t{first} + count) * 8);
    if (count == 0) return;
    const double frequency = static_cast<double>(m_universal_queue->timestamp_frequency());
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t ticks;
        std::memcpy(&ticks, mapped.bytes() + (std::uint64_t{first} + i) * 8, sizeof ticks);
        out[i] = static_cast<double>(ticks) * (1.0 / frequency) * 1000.0;
    }
}

void dx12_backend::read_pipeline_statistics(buffer_handle buffer, std::uint32_t first, std::uint32_t count,
                                            std::uint64_t* out) {
    constexpr std::uint64_t stride = pipeline_statistics_counter_count * 8;
    const mapped_range mapped(native(buffer), first * stride, (std::uint64_t{first} + count) * stride);
    if (count != 0) std::memcpy(out, mapped.bytes() + first * stride, count * stride);
}

D3D12_GPU_VIRTUAL_ADDRESS dx12_backend::gpu_address(buffer_handle buffer) const {
    resource_at(m_resources, buffer.value);
    return m_resources[buffer.value].gpu_address;
}

std::vector<std::uint8_t> dx12_backend::dispatch_rays_desc(const dispatch_rays_description& description) {
    D3D12_DISPATCH_RAYS_DESC desc{};
    const auto& ray_generation = description.ray_generation;
    desc.RayGenerationShaderRecord = {gpu_address(buffer_handle(ray_generation.buffer)) + ray_generation.offset,
                                      ray_generation.size};
    auto table = [&](const shader_table_range& range) {
        D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE native{};
        if (range.buffer != no_handle)
            native = {gpu_address(buffer_handle(range.buffer)) + range.offset, range.size, range.stride};
        return native;
    };
    desc.MissShaderTable = table(description.miss);
    desc.HitGroupTable = table(description.hit_group);
    desc.CallableShaderTable = table(description.callable);
    desc.Width = description.width;
    desc.Height = description.height;
    desc.Depth = description.depth;
    static_assert(sizeof desc == 104);
    std::vector<std::uint8_t> bytes(sizeof desc);
    std::memcpy(bytes.data(), &desc, sizeof desc);
    return bytes;
}

}  // namespace vq_gfx::dx12
