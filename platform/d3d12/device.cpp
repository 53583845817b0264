#include <algorithm>
#include <optional>
#include <string>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/dxgi/format_family.hpp"
#include "platform/dxgi/format_layout.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

bool depth_format(DXGI_FORMAT format) {
    switch (format) {
        case DXGI_FORMAT_D32_FLOAT:
        case DXGI_FORMAT_D24_UNORM_S8_UINT:
        case DXGI_FORMAT_D16_UNORM:
        case DXGI_FORMAT_D32_FLOAT_S8X24_UINT: return true;
        default: return false;
    }
}

// What a format supports: the machine's entry for it, else the stand-in's
// own answer. Buffers of unknown format (raw and structured) are supported;
// depth formats are 2-D depth targets; block-compressed formats are sampled
// textures; every other format with a memory layout can be a buffer,
// vertex data, any texture, a blended target and a typed UAV.
std::pair<D3D12_FORMAT_SUPPORT1, D3D12_FORMAT_SUPPORT2> format_support(
    DXGI_FORMAT format, const std::vector<std::array<std::uint32_t, 3>>& described) {
    for (const auto& entry : described)
        if (entry[0] == static_cast<std::uint32_t>(format))
            return {static_cast<D3D12_FORMAT_SUPPORT1>(entry[1]), static_cast<D3D12_FORMAT_SUPPORT2>(entry[2])};
    auto bits1 = [](std::uint32_t b) { return static_cast<D3D12_FORMAT_SUPPORT1>(b); };
    auto bits2 = [](std::uint32_t b) { return static_cast<D3D12_FORMAT_SUPPORT2>(b); };
    if (format == DXGI_FORMAT_UNKNOWN) return {D3D12_FORMAT_SUPPORT1_BUFFER, D3D12_FORMAT_SUPPORT2_NONE};
    if (depth_format(format))
        return {bits1(D3D12_FORMAT_SUPPORT1_TEXTURE2D | D3D12_FORMAT_SUPPORT1_MIP |
                      D3D12_FORMAT_SUPPORT1_DEPTH_STENCIL),
                D3D12_FORMAT_SUPPORT2_NONE};
    const dxgi::format_layout layout = dxgi::layout_of(format);
    if (layout.block_bytes == 0 || dxgi::is_typeless(format))
        return {D3D12_FORMAT_SUPPORT1_NONE, D3D12_FORMAT_SUPPORT2_NONE};
    constexpr std::uint32_t textures = D3D12_FORMAT_SUPPORT1_TEXTURE1D | D3D12_FORMAT_SUPPORT1_TEXTURE2D |
                                       D3D12_FORMAT_SUPPORT1_TEXTURE3D | D3D12_FORMAT_SUPPORT1_TEXTURECUBE |
                                       D3D12_FORMAT_SUPPORT1_SHADER_LOAD | D3D12_FORMAT_SUPPORT1_SHADER_SAMPLE |
                                       D3D12_FORMAT_SUPPORT1_MIP;
    if (layout.block_width != 1) return {bits1(textures), D3D12_FORMAT_SUPPORT2_NONE};
    return {bits1(textures | D3D12_FORMAT_SUPPORT1_BUFFER | D3D12_FORMAT_SUPPORT1_IA_VERTEX_BUFFER |
                  D3D12_FORMAT_SUPPORT1_RENDER_TARGET | D3D12_FORMAT_SUPPORT1_BLENDABLE |
                  D3D12_FORMAT_SUPPORT1_TYPED_UNORDERED_ACCESS_VIEW |
                  (format == DXGI_FORMAT_R16_UINT || format == DXGI_FORMAT_R32_UINT
                       ? std::uint32_t{D3D12_FORMAT_SUPPORT1_IA_INDEX_BUFFER}
                       : 0u)),
            bits2(D3D12_FORMAT_SUPPORT2_UAV_TYPED_LOAD | D3D12_FORMAT_SUPPORT2_UAV_TYPED_STORE)};
}

const char* feature_name(D3D12_FEATURE feature) {
    switch (feature) {
        case D3D12_FEATURE_D3D12_OPTIONS: return "D3D12_FEATURE_D3D12_OPTIONS";
        case D3D12_FEATURE_ARCHITECTURE: return "D3D12_FEATURE_ARCHITECTURE";
        case D3D12_FEATURE_FEATURE_LEVELS: return "D3D12_FEATURE_FEATURE_LEVELS";
        case D3D12_FEATURE_FORMAT_SUPPORT: return "D3D12_FEATURE_FORMAT_SUPPORT";
        case D3D12_FEATURE_SHADER_MODEL: return "D3D12_FEATURE_SHADER_MODEL";
        case D3D12_FEATURE_D3D12_OPTIONS1: return "D3D12_FEATURE_D3D12_OPTIONS1";
        case D3D12_FEATURE_D3D12_OPTIONS5: return "D3D12_FEATURE_D3D12_OPTIONS5";
        case D3D12_FEATURE_D3D12_OPTIONS6: return "D3D12_FEATURE_D3D12_OPTIONS6";
        case D3D12_FEATURE_D3D12_OPTIONS7: return "D3D12_FEATURE_D3D12_OPTIONS7";
    }
    return "unknown";
}

std::optional<std::int64_t> feature_fault(D3D12_FEATURE feature) {
    if (auto f = platform::take_fault("ID3D12Device::CheckFeatureSupport")) return f;
    return platform::take_fault(std::string("ID3D12Device::CheckFeatureSupport(") + feature_name(feature) + ")");
}

}  // namespace

UINT64 resource_size(const D3D12_RESOURCE_DESC& desc) {
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) return desc.Width;
    // Sampler-feedback maps are opaque; the stand-in gives them a byte per
    // texel.
    if (desc.Format == DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE ||
        desc.Format == DXGI_FORMAT_SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE) {
        D3D12_RESOURCE_DESC bytes = desc;
        bytes.Format = DXGI_FORMAT_R8_UINT;
        return resource_size(bytes);
    }
    const UINT16 arrays = desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? 1 : desc.DepthOrArraySize;
    const UINT mips = completed_desc(desc).MipLevels;
    UINT64 size = 0;
    if (!copyable_footprints(desc, 0, mips * std::max<UINT>(arrays, 1), 0, nullptr, nullptr, nullptr, &size))
        return 0;
    return size * std::max<UINT>(desc.SampleDesc.Count, 1);
}

bool valid_creation_mask(UINT mask, UINT node_count) {
    if (mask == 0) return true;
    return (mask & (mask - 1)) == 0 && mask < (1u << node_count);
}

bool valid_visible_mask(UINT visible, UINT creation, UINT node_count) {
    if (visible == 0) return true;
    if (visible >= (1u << node_count)) return false;
    return (visible & (creation == 0 ? 1u : creation)) != 0;
}

standin_device::standin_device(adapter_description adapter) : adapter_(std::move(adapter)) {
    if (debug_layer_enabled()) info_queue_ = new standin_info_queue();
}

standin_device::~standin_device() {
    if (info_queue_) info_queue_->Release();
}

HRESULT standin_device::QueryInterface(REFIID riid, void** object) {
    // The info queue exists only on devices made with the debug layer on.
    if (riid == IID_ID3D12InfoQueue) {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!info_queue_) return E_NOINTERFACE;
        trace_call("ID3D12Device::QueryInterface(ID3D12InfoQueue)");
        return info_queue_->QueryInterface(riid, object);
    }
    // Device2 up to Device7 come with the runtime, Device8 with sampler
    // feedback; each is answered only where the machine has it.
    const bool missing = (riid == IID_ID3D12Device8 && !adapter_.features.sampler_feedback) ||
                         (!adapter_.features.device2 &&
                          (riid == IID_ID3D12Device2 || riid == IID_ID3D12Device3 || riid == IID_ID3D12Device4 ||
                           riid == IID_ID3D12Device5 || riid == IID_ID3D12Device6 || riid == IID_ID3D12Device7 ||
                           riid == IID_ID3D12Device8));
    if (missing) {
        if (!object) return E_POINTER;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return com::query<ID3D12Device8, ID3D12Device7, ID3D12Device6, ID3D12Device5, ID3D12Device4, ID3D12Device3, ID3D12Device2, ID3D12Device1, ID3D12Device,
                      ID3D12Object>(this, riid, object);
}

HRESULT standin_device::check_resource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC* desc,
                                       UINT64& size) {
    if (!desc) return E_INVALIDARG;
    if (!valid_creation_mask(heap.CreationNodeMask, adapter_.node_count) ||
        !valid_visible_mask(heap.VisibleNodeMask, heap.CreationNodeMask, adapter_.node_count))
        return E_INVALIDARG;
    size = resource_size(*desc);
    return size == 0 ? E_INVALIDARG : S_OK;
}

UINT standin_device::GetNodeCount() { return adapter_.node_count; }

HRESULT standin_device::CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) {
    if (auto f = feature_fault(feature)) return static_cast<HRESULT>(*f);
    if (!data) return E_INVALIDARG;
    trace_call(std::string("ID3D12Device::CheckFeatureSupport(") + feature_name(feature) + ")");
    const auto& support = adapter_.features;
    switch (feature) {
        case D3D12_FEATURE_FEATURE_LEVELS: {
            if (size != sizeof(D3D12_FEATURE_DATA_FEATURE_LEVELS)) return E_INVALIDARG;
            auto* levels = static_cast<D3D12_FEATURE_DATA_FEATURE_LEVELS*>(data);
            if (levels->NumFeatureLevels == 0 || !levels->pFeatureLevelsRequested) return E_INVALIDARG;
            bool any = false;
            D3D_FEATURE_LEVEL best{};
            for (UINT i = 0; i < levels->NumFeatureLevels; ++i) {
                const D3D_FEATURE_LEVEL l = levels->pFeatureLevelsRequested[i];
                if (l <= support.max_feature_level && (!any || l > best)) {
                    best = l;
                    any = true;
                }
            }
            if (!any) return DXGI_ERROR_UNSUPPORTED;
            levels->MaxSupportedFeatureLevel = best;
            return S_OK;
        }
        case D3D12_FEATURE_D3D12_OPTIONS: {
            if (size != sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS)) return E_INVALIDARG;
            D3D12_FEATURE_DATA_D3D12_OPTIONS o{};
            o.DoublePrecisionFloatShaderOps = TRUE;
            o.OutputMergerLogicOp = TRUE;
            o.TiledResourcesTier = static_cast<D3D12_TILED_RESOURCES_TIER>(support.tiled_resources_tier);
            o.ResourceBindingTier = static_cast<D3D12_RESOURCE_BINDING_TIER>(support.resource_binding_tier);
            o.TypedUAVLoadAdditionalFormats = support.typed_uav_load_additional_formats ? TRUE : FALSE;
            o.MaxGPUVirtualAddressBitsPerResource = 40;
            o.CrossNodeSharingTier = static_cast<D3D12_CROSS_NODE_SHARING_TIER>(support.cross_node_sharing_tier);
            o.ResourceHeapTier = D3D12_RESOURCE_HEAP_TIER_2;
            *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS*>(data) = o;
            return S_OK;
        }
        case D3D12_FEATURE_D3D12_OPTIONS1: {
            if (size != sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS1)) return E_INVALIDARG;
            D3D12_FEATURE_DATA_D3D12_OPTIONS1 o{};
            o.WaveOps = TRUE;
            o.WaveLaneCountMin = support.wave_lane_count_min;
            o.WaveLaneCountMax = support.wave_lane_count_max;
            o.TotalLaneCount = support.wave_lane_count_max * 32;
            o.Int64ShaderOps = TRUE;
            *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS1*>(data) = o;
            return S_OK;
        }
        case D3D12_FEATURE_D3D12_OPTIONS5: {
            if (size != sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS5)) return E_INVALIDARG;
            D3D12_FEATURE_DATA_D3D12_OPTIONS5 o{};
            o.RaytracingTier = static_cast<D3D12_RAYTRACING_TIER>(support.raytracing_tier);
            *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS5*>(data) = o;
            return S_OK;
        }
        case D3D12_FEATURE_D3D12_OPTIONS6: {
            if (size != sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS6)) return E_INVALIDARG;
            D3D12_FEATURE_DATA_D3D12_OPTIONS6 o{};
            o.AdditionalShadingRatesSupported = support.additional_shading_rates ? TRUE : FALSE;
            o.VariableShadingRateTier =
                static_cast<D3D12_VARIABLE_SHADING_RATE_TIER>(support.variable_shading_rate_tier);
            o.ShadingRateImageTileSize = support.variable_shading_rate_tier >= 2 ? support.shading_rate_image_tile_size : 0;
            *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS6*>(data) = o;
            return S_OK;
        }
        case D3D12_FEATURE_D3D12_OPTIONS7: {
            if (size != sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS7)) return E_INVALIDARG;
            D3D12_FEATURE_DATA_D3D12_OPTIONS7 o{};
            o.MeshShaderTier = static_cast<D3D12_MESH_SHADER_TIER>(support.mesh_shader_tier);
            o.SamplerFeedbackTier = static_cast<D3D12_SAMPLER_FEEDBACK_TIER>(support.sampler_feedback_tier);
            *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS7*>(data) = o;
            return S_OK;
        }
        case D3D12_FEATURE_SHADER_MODEL: {
            if (size != sizeof(D3D12_FEATURE_DATA_SHADER_MODEL)) return E_INVALIDARG;
            auto* model = static_cast<D3D12_FEATURE_DATA_SHADER_MODEL*>(data);
            if (model->HighestShaderModel < D3D_SHADER_MODEL_5_1) return E_INVALIDARG;
            model->HighestShaderModel =
                static_cast<D3D_SHADER_MODEL>(std::min<std::int32_t>(model->HighestShaderModel,
                                                                     support.highest_shader_model));
            return S_OK;
        }
        case D3D12_FEATURE_FORMAT_SUPPORT: {
            if (size != sizeof(D3D12_FEATURE_DATA_FORMAT_SUPPORT)) return E_INVALIDARG;
            auto* format = static_cast<D3D12_FEATURE_DATA_FORMAT_SUPPORT*>(data);
            const auto [support1, support2] = format_support(format->Format, support.d3d12_format_support);
            format->Support1 = support1;
            format->Support2 = support2;
            return support1 == D3D12_FORMAT_SUPPORT1_NONE ? E_FAIL : S_OK;
        }
        case D3D12_FEATURE_ARCHITECTURE: {
            if (size != sizeof(D3D12_FEATURE_DATA_ARCHITECTURE)) return E_INVALIDARG;
            auto* a = static_cast<D3D12_FEATURE_DATA_ARCHITECTURE*>(data);
            if (a->NodeIndex >= adapter_.node_count) return E_INVALIDARG;
            a->TileBasedRenderer = support.tile_based_renderer ? TRUE : FALSE;
            a->UMA = support.uma ? TRUE : FALSE;
            a->CacheCoherentUMA = FALSE;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT standin_device::CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap_properties,
                                                D3D12_HEAP_FLAGS heap_flags, const D3D12_RESOURCE_DESC* desc,
                                                D3D12_RESOURCE_STATES initial_state,
                                                const D3D12_CLEAR_VALUE* clear_value, REFIID riid, void** resource) {
    if (auto f = platform::take_fault("ID3D12Device::CreateCommittedResource")) return static_cast<HRESULT>(*f);
    if (!heap_properties || !resource) return E_INVALIDARG;
    *resource = nullptr;
    UINT64 size = 0;
    if (HRESULT hr = check_resource(*heap_properties, desc, size); hr != S_OK) return hr;
    trace_call("ID3D12Device::CreateCommittedResource(type " + std::to_string(heap_properties->Type) + ", flags " +
               std::to_string(heap_flags) + ", state " + std::to_string(initial_state) + ", " +
               std::to_string(size) + " bytes, node mask " + std::to_string(heap_properties->CreationNodeMask) +
               ")");
    auto* created = new standin_resource(*heap_properties, *desc, size, std::make_shared<memory_block>(size), 0,
                                         initial_state);
    if (heap_flags & D3D12_HEAP_FLAG_SHARED) created->set_shareable();
    created->set_clear_value(clear_value);
    return hand_out(created, riid, resource);
}

HRESULT standin_device::CreateFence(UINT64 initial_value, D3D12_FENCE_FLAGS flags, REFIID riid, void** fence) {
    if (auto f = platform::take_fault("ID3D12Device::CreateFence")) return static_cast<HRESULT>(*f);
    if (!fence) return E_INVALIDARG;
    *fence = nullptr;
    return hand_out(new standin_fence(initial_value, flags), riid, fence);
}

void standin_device::GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT first_subresource,
                                           UINT subresource_count, UINT64 base_offset,
                                           D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts,
                                           UINT64* row_sizes, UINT64* total_bytes) {
    if (desc && copyable_footprints(*desc, first_subresource, subresource_count, base_offset, layouts, row_counts,
                                    row_sizes, total_bytes))
        return;
    // What cannot be laid out reads as all ones, as on the platform.
    for (UINT i = 0; i < subresource_count; ++i) {
        if (layouts) layouts[i] = {~UINT64{0}, {DXGI_FORMAT_UNKNOWN, ~0u, ~0u, ~0u, ~0u}};
        if (row_counts) row_counts[i] = ~0u;
        if (row_sizes) row_sizes[i] = ~UINT64{0};
    }
    if (total_bytes) *total_bytes = ~UINT64{0};
}

}  // namespace platform::d3d12

HRESULT D3D12CreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL minimum_level, REFIID riid, void** device) {
    if (auto f = platform::take_fault("D3D12CreateDevice")) return static_cast<HRESULT>(*f);
    platform::adapter_description description;
    if (adapter) {
        const auto* d = platform::dxgi::description_of(adapter);
        if (!d) return E_INVALIDARG;
        description = *d;
    } else {
        const auto& adapters = platform::machine().adapters;
        if (adapters.empty()) return DXGI_ERROR_NOT_FOUND;
        description = adapters.front();
    }
    if (description.features.max_feature_level < minimum_level) return DXGI_ERROR_UNSUPPORTED;
    // A null result asks only whether the device could be made.
    if (!device) return S_FALSE;
    *device = nullptr;
    platform::d3d12::trace_call("D3D12CreateDevice(" + description.name + ")");
    return platform::d3d12::hand_out(new platform::d3d12::standin_device(std::move(description)), riid, device);
}
