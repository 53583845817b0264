// Query heaps with their read-back, and the native dispatch-rays record.
#include <cstring>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_table_entry.hpp"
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
    return table_entry(m_query_heaps, heap, "Invalid query heap handle");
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

namespace vq_gfx::dx12 {

feature_support dx12_backend::query_feature_support() {
    if (m_feature_support) return *m_feature_support;
    feature_support support;
    ID3D12Device* device = m_default_device.native.get();
    {
        D3D12_FEATURE_DATA_D3D12_OPTIONS6 options_native{};
        if (SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS6, &options_native,
                                                  sizeof(options_native)))) {
            if (options_native.VariableShadingRateTier != D3D12_VARIABLE_SHADING_RATE_TIER_NOT_SUPPORTED) {
                support.variable_rate_shading = true;
                support.supported_shading_rates = {0, 3, 4, 1};
            }
            if (options_native.VariableShadingRateTier == D3D12_VARIABLE_SHADING_RATE_TIER_2) {
                support.variable_rate_shading_tier2_a = true;
                support.variable_rate_shading_tier2_b = true;
                support.supported_shading_rates.insert(support.supported_shading_rates.end(), {6, 8, 2});
            }
            support.additional_shading_rates = options_native.AdditionalShadingRatesSupported != FALSE;
            support.shading_rate_tile_width = options_native.ShadingRateImageTileSize;
            support.shading_rate_tile_height = options_native.ShadingRateImageTileSize;
            support.shading_rate_query_state = 2;
        }
    }
    {
        D3D12_FEATURE_DATA_D3D12_OPTIONS1 options_native{};
        VQ_GFX_CHECK_HRESULT(m_default_device.native->CheckFeatureSupport( D3D12_FEATURE_D3D12_OPTIONS1, &options_native, sizeof(options_native)));
        support.min_wave_lane_count = options_native.WaveLaneCountMin;
        support.max_wave_lane_count = options_native.WaveLaneCountMax;
    }
    {
        D3D12_FEATURE_DATA_D3D12_OPTIONS7 options_native{};
        VQ_GFX_CHECK_HRESULT(m_default_device.native->CheckFeatureSupport( D3D12_FEATURE_D3D12_OPTIONS7, &options_native, sizeof(options_native)));
        support.mesh_shaders_tier_1 = options_native.MeshShaderTier == D3D12_MESH_SHADER_TIER_1;
        support.sampler_feedback_tier_0_9 = options_native.SamplerFeedbackTier == D3D12_SAMPLER_FEEDBACK_TIER_0_9;
        support.sampler_feedback_tier_1_0 = options_native.SamplerFeedbackTier == D3D12_SAMPLER_FEEDBACK_TIER_1_0;
    }
    {
        D3D12_FEATURE_DATA_SHADER_MODEL model{D3D_SHADER_MODEL_6_5};
        support.shader_model_6_5 =
            SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_SHADER_MODEL, &model, sizeof(model))) &&
            model.HighestShaderModel >= D3D_SHADER_MODEL_6_5;
    }
    {
        D3D12_FEATURE_DATA_D3D12_OPTIONS5 options_native{};
        VQ_GFX_CHECK_HRESULT(m_default_device.native->CheckFeatureSupport( D3D12_FEATURE_D3D12_OPTIONS5, &options_native, sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS5)));
        if (options_native.RaytracingTier != D3D12_RAYTRACING_TIER_NOT_SUPPORTED) {
            support.ray_tracing = true;
            support.ray_tracing_tier_1_1 = options_native.RaytracingTier > D3D12_RAYTRACING_TIER_1_0;
            support.ray_tracing_ability_a = true;
            support.ray_tracing_ability_b = true;
            support.max_trace_recursion_depth = 31;
            support.shader_identifier_size = 32;
            support.shader_table_alignment = 64;
            support.shader_record_alignment = 32;
            support.acceleration_structure_alignment = 256;
        }
    }
    m_feature_support = support;
    return support;
}

void dx12_backend::format_support(resource_format format, std::uint32_t& texture_usage_out,
                                  std::uint32_t& buffer_usage_out) const {
    texture_usage_out = 0;
    buffer_usage_out = 0;
    const std::optional<DXGI_FORMAT> native_format = try_native_format(format);
    if (!native_format) return;
    D3D12_FEATURE_DATA_FORMAT_SUPPORT data{};
    data.Format = *native_format;
    // A format the device cannot use at all fails the query.
    if (FAILED(m_default_device.native->CheckFeatureSupport(D3D12_FEATURE_FORMAT_SUPPORT, &data, sizeof data)))
        return;
    const std::uint32_t s1 = data.Support1;
    const std::uint32_t s2 = data.Support2;
    if (s1 == 0) return;
    auto has1 = [&](std::uint32_t bits) { return (s1 & bits) != 0; };
    auto has2 = [&](std::uint32_t bits) { return (s2 & bits) != 0; };
    namespace tu = texture_usage;
    namespace bu = buffer_usage;
    if (has1(D3D12_FORMAT_SUPPORT1_TEXTURE1D | D3D12_FORMAT_SUPPORT1_TEXTURE2D | D3D12_FORMAT_SUPPORT1_TEXTURE3D)) {
        std::uint32_t& t = texture_usage_out;
        t |= tu::copy_source | tu::copy_destination;
        if (has1(D3D12_FORMAT_SUPPORT1_SHADER_LOAD | D3D12_FORMAT_SUPPORT1_SHADER_SAMPLE)) t |= tu::shader_resource;
        if (has1(D3D12_FORMAT_SUPPORT1_TYPED_UNORDERED_ACCESS_VIEW)) {
            if (has2(D3D12_FORMAT_SUPPORT2_UAV_TYPED_LOAD)) t |= tu::unordered_access_read;
            if (has2(D3D12_FORMAT_SUPPORT2_UAV_TYPED_STORE)) t |= tu::unordered_access_write | tu::fillable;
        }
        if (has1(D3D12_FORMAT_SUPPORT1_RENDER_TARGET))
            t |= tu::color_target | tu::input_attachment | tu::transient_attachment;
        if (has1(D3D12_FORMAT_SUPPORT1_BLENDABLE)) t |= tu::color_target_blend;
        if (has1(D3D12_FORMAT_SUPPORT1_DEPTH_STENCIL))
            t |= tu::shader_resource | tu::depth_stencil_target | tu::input_attachment | tu::transient_attachment;
        if (has2(D3D12_FORMAT_SUPPORT2_SAMPLER_FEEDBACK))
            t |= tu::unordered_access_read | tu::unordered_access_write | tu::fillable;
    }
    if (has1(D3D12_FORMAT_SUPPORT1_BUFFER)) {
        std::uint32_t& b = buffer_usage_out;
        b |= bu::copy_source | bu::copy_destination | bu::readonly_texel_buffer;
        if (format != resource_format::undefined) {
            if (has1(D3D12_FORMAT_SUPPORT1_IA_INDEX_BUFFER)) b |= bu::index;
            if (has1(D3D12_FORMAT_SUPPORT1_IA_VERTEX_BUFFER)) b |= bu::vertex;
            if (has1(D3D12_FORMAT_SUPPORT1_TYPED_UNORDERED_ACCESS_VIEW)) {
                b |= bu::fillable;
                if (has2(D3D12_FORMAT_SUPPORT2_UAV_TYPED_LOAD)) b |= bu::rw_texel_buffer_read;
                if (has2(D3D12_FORMAT_SUPPORT2_UAV_TYPED_STORE)) b |= bu::rw_texel_buffer_write;
            }
        } else {
            b |= bu::indirect_args | bu::constant_buffer | bu::rw_storage_buffer | 0x200;
        }
    }
}

}  // namespace vq_gfx::dx12

namespace vq_gfx::dx12 {

HANDLE dx12_backend::get_shared_texture_handle(texture_handle texture) const {
    ID3D12Resource* resource = native(texture);
    const std::string text = "Shared texture resource (" + std::to_string(texture.value) + ")";
    const std::wstring name(text.begin(), text.end());
    HANDLE shared_handle = nullptr;
    VQ_GFX_CHECK_HRESULT(m_default_device.native->CreateSharedHandle( resource, nullptr, GENERIC_ALL, name.c_str(), &shared_handle));
    return shared_handle;
}

}  // namespace vq_gfx::dx12
