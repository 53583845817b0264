#include "engine/zel/dx/native_utility.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {
namespace {

// Reports from these conversions name their source and fixed lines, so
// that reports from released builds stay comparable with each other.
constexpr const char* utility_source = "engine/zel/dx/native_utility";
constexpr int invalid_memory_line = 145;
constexpr int unknown_fill_mode_line = 520;
constexpr int unknown_cull_mode_line = 535;
constexpr int set_event_on_completion_line = 801;
constexpr int map_line = 876;

constexpr DWORD event_all_access = 0x1F0003;  // EVENT_ALL_ACCESS

#define NATIVE_UTILITY_CALL(line, call)                                                                     \
    do {                                                                                                    \
        const HRESULT native_result_ = (call);                                                              \
        if (native_result_ != S_OK) throw function_error(native_result_, utility_source, line, __PRETTY_FUNCTION__, #call); \
    } while (false)

BOOL on_when_zero(std::int32_t flag) { return flag == 0 ? TRUE : FALSE; }

float float_bits(std::int32_t value) {
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

UINT as_uint(std::int32_t value) { return static_cast<UINT>(value); }

}  // namespace

D3D12_HEAP_TYPE native_heap_type(resource_memory memory) {
    switch (memory) {
        case 1:
        case 4:
        case 5: return D3D12_HEAP_TYPE_DEFAULT;
        case 2: return D3D12_HEAP_TYPE_UPLOAD;
        case 3: return D3D12_HEAP_TYPE_READBACK;
        default:
            throw dx_error(utility_source, invalid_memory_line, __PRETTY_FUNCTION__, "None", "Invalid resource memory type");
    }
}

D3D12_RASTERIZER_DESC native_rasterizer_desc(const rasterizer_desc& desc) {
    D3D12_RASTERIZER_DESC native{};
    switch (desc.fill_mode) {
        case 0: native.FillMode = D3D12_FILL_MODE_SOLID; break;
        case 1: native.FillMode = D3D12_FILL_MODE_WIREFRAME; break;
        default: throw dx_error(utility_source, unknown_fill_mode_line, __PRETTY_FUNCTION__, "None", "Unknown fill mode.");
    }
    switch (desc.cull_mode) {
        case 0: native.CullMode = D3D12_CULL_MODE_BACK; break;
        case 1: native.CullMode = D3D12_CULL_MODE_FRONT; break;
        case 2: native.CullMode = D3D12_CULL_MODE_NONE; break;
        default: throw dx_error(utility_source, unknown_cull_mode_line, __PRETTY_FUNCTION__, "None", "Unknown cull mode.");
    }
    native.FrontCounterClockwise = desc.front_face == 1 ? TRUE : FALSE;
    native.DepthBias = desc.depth_bias;
    native.DepthBiasClamp = desc.depth_bias_clamp;
    native.SlopeScaledDepthBias = desc.slope_scaled_depth_bias;
    native.DepthClipEnable = on_when_zero(desc.depth_clip_off);
    native.MultisampleEnable = on_when_zero(desc.multisample_off);
    native.AntialiasedLineEnable = on_when_zero(desc.antialiased_line_off);
    native.ForcedSampleCount = 0;
    native.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;
    return native;
}

D3D12_BLEND_DESC native_blend_desc(const blend_desc& desc) {
    D3D12_BLEND_DESC native{};
    native.AlphaToCoverageEnable = on_when_zero(desc.alpha_to_coverage_off);
    native.IndependentBlendEnable = on_when_zero(desc.independent_blend_off);
    for (int i = 0; i < 8; ++i) {
        const auto& from = desc.render_targets[i];
        auto& to = native.RenderTarget[i];
        to.BlendEnable = on_when_zero(from.blend_off);
        to.LogicOpEnable = FALSE;
        to.SrcBlend = from.src_blend;
        to.DestBlend = from.dest_blend;
        to.BlendOp = from.blend_op;
        to.SrcBlendAlpha = from.src_blend_alpha;
        to.DestBlendAlpha = from.dest_blend_alpha;
        to.BlendOpAlpha = from.blend_op_alpha;
        to.LogicOp = D3D12_LOGIC_OP_NOOP;
        to.RenderTargetWriteMask = from.write_mask;
    }
    return native;
}

D3D12_DEPTH_STENCIL_DESC native_depth_stencil_desc(const depth_stencil_desc& desc) {
    auto stencil_op = [](const stencil_op_desc& s) {
        return D3D12_DEPTH_STENCILOP_DESC{s.fail_op, s.depth_fail_op, s.pass_op, s.function};
    };
    D3D12_DEPTH_STENCIL_DESC native{};
    native.DepthEnable = on_when_zero(desc.depth_off);
    native.DepthWriteMask = desc.depth_write_off == 0 ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    native.DepthFunc = desc.depth_function;
    native.StencilEnable = on_when_zero(desc.stencil_off);
    native.StencilReadMask = desc.stencil_read_mask;
    native.StencilWriteMask = desc.stencil_write_mask;
    native.FrontFace = stencil_op(desc.front_face);
    native.BackFace = stencil_op(desc.back_face);
    return native;
}

D3D12_SAMPLER_DESC native_sampler_desc(const sampler_desc& desc) {
    D3D12_SAMPLER_DESC native{};
    native.Filter = static_cast<D3D12_FILTER>(desc.filter & 0xFFFF);
    native.AddressU = desc.address_u;
    native.AddressV = desc.address_v;
    native.AddressW = desc.address_w;
    native.MipLODBias = desc.mip_lod_bias;
    native.MaxAnisotropy = desc.max_anisotropy;
    native.ComparisonFunc = desc.comparison_function;
    for (int i = 0; i < 4; ++i) native.BorderColor[i] = desc.border_color[i];
    const bool no_lod_range = (desc.filter & sampler_desc::no_lod_range) != 0;
    native.MinLOD = no_lod_range ? 0.0f : desc.min_lod;
    native.MaxLOD = no_lod_range ? 0.0f : desc.max_lod;
    return native;
}

D3D12_RENDER_TARGET_VIEW_DESC native_render_target_view_desc(const render_target_view_desc& desc) {
    D3D12_RENDER_TARGET_VIEW_DESC native{};
    native.Format = static_cast<DXGI_FORMAT>(desc.format);
    switch (desc.dimension) {
        case view_texture_2d:
            native.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
            native.Texture2D.MipSlice = as_uint(desc.a);
            break;
        case view_texture_2d_array:
            native.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DARRAY;
            native.Texture2DArray.MipSlice = as_uint(desc.a);
            native.Texture2DArray.FirstArraySlice = as_uint(desc.b);
            native.Texture2DArray.ArraySize = as_uint(desc.c);
            break;
        case view_texture_2d_ms: native.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMS; break;
        case view_texture_2d_ms_array:
            native.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY;
            native.Texture2DMSArray.FirstArraySlice = as_uint(desc.b);
            native.Texture2DMSArray.ArraySize = as_uint(desc.c);
            break;
        case view_texture_3d:
            native.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE3D;
            native.Texture3D.MipSlice = as_uint(desc.a);
            native.Texture3D.FirstWSlice = as_uint(desc.b);
            native.Texture3D.WSize = as_uint(desc.c);
            break;
        default: native.ViewDimension = D3D12_RTV_DIMENSION_UNKNOWN; break;
    }
    return native;
}

D3D12_DEPTH_STENCIL_VIEW_DESC native_depth_stencil_view_desc(const depth_stencil_view_desc& desc) {
    D3D12_DEPTH_STENCIL_VIEW_DESC native{};
    native.Format = static_cast<DXGI_FORMAT>(desc.format);
    native.Flags = static_cast<D3D12_DSV_FLAGS>(desc.flags);
    switch (desc.dimension) {
        case view_texture_2d:
            native.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
            native.Texture2D.MipSlice = as_uint(desc.a);
            break;
        case view_texture_2d_array:
            native.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DARRAY;
            native.Texture2DArray.MipSlice = as_uint(desc.a);
            native.Texture2DArray.FirstArraySlice = as_uint(desc.b);
            native.Texture2DArray.ArraySize = as_uint(desc.c);
            break;
        case view_texture_2d_ms: native.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMS; break;
        case view_texture_2d_ms_array:
            native.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY;
            native.Texture2DMSArray.FirstArraySlice = as_uint(desc.b);
            native.Texture2DMSArray.ArraySize = as_uint(desc.c);
            break;
        default: native.ViewDimension = D3D12_DSV_DIMENSION_UNKNOWN; break;
    }
    return native;
}

D3D12_SHADER_RESOURCE_VIEW_DESC native_shader_resource_view_desc(const resource_view_desc& desc) {
    D3D12_SHADER_RESOURCE_VIEW_DESC native{};
    native.Format = static_cast<DXGI_FORMAT>(desc.format);
    native.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    switch (desc.dimension) {
        case view_texture_2d:
            native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
            native.Texture2D = {as_uint(desc.a), as_uint(desc.b), 0, float_bits(desc.c)};
            break;
        case view_texture_2d_array:
            native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
            native.Texture2DArray = {as_uint(desc.a), as_uint(desc.b), as_uint(desc.c), as_uint(desc.d), 0,
                                     float_bits(desc.e)};
            break;
        case view_texture_2d_ms: native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMS; break;
        case view_texture_2d_ms_array:
            native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY;
            native.Texture2DMSArray = {as_uint(desc.c), as_uint(desc.d)};
            break;
        case view_texture_3d:
            native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
            native.Texture3D = {as_uint(desc.a), as_uint(desc.b), float_bits(desc.c)};
            break;
        case view_texture_cube:
            native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBE;
            native.TextureCube = {as_uint(desc.a), as_uint(desc.b), float_bits(desc.c)};
            break;
        case view_texture_cube_array:
            native.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBEARRAY;
            native.TextureCubeArray = {as_uint(desc.a), as_uint(desc.b), as_uint(desc.c), as_uint(desc.d),
                                       float_bits(desc.e)};
            break;
        case view_buffer:
        case view_raw_buffer:
            native.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
            native.Buffer.FirstElement = static_cast<UINT64>(static_cast<std::int64_t>(desc.a));
            native.Buffer.NumElements = as_uint(desc.b);
            native.Buffer.StructureByteStride = as_uint(desc.c);
            native.Buffer.Flags = desc.dimension == view_raw_buffer ? D3D12_BUFFER_SRV_FLAG_RAW
                                                                    : D3D12_BUFFER_SRV_FLAG_NONE;
            break;
        case view_acceleration_structure:
            native.ViewDimension = D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE;
            std::memcpy(&native.RaytracingAccelerationStructure.Location, &desc.a, sizeof(std::uint64_t));
            break;
        default: native.ViewDimension = D3D12_SRV_DIMENSION_UNKNOWN; break;
    }
    return native;
}

void wait_for_fence(ID3D12Fence* fence, std::uint64_t fence_value) {
    if (fence->GetCompletedValue() >= fence_value) return;
    HANDLE event_handle = CreateEventExA(nullptr, nullptr, 0, event_all_access);
    // The event is closed however the wait ends.
    std::unique_ptr<void, BOOL (*)(HANDLE)> closer(event_handle, CloseHandle);
    NATIVE_UTILITY_CALL(set_event_on_completion_line, fence->SetEventOnCompletion(fence_value, event_handle));
    WaitForSingleObject(event_handle, INFINITE);
}

void copy_subresources_by_footprint(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc,
                                    const subresource_data* source, std::uint8_t* mapped,
                                    subresource_data_info& info) {
    const bool volume = desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    const std::uint32_t array_count = volume ? 1 : desc.DepthOrArraySize;
    const std::uint32_t slice_count = volume ? desc.DepthOrArraySize : 1;
    const std::uint32_t subresource_count = array_count * desc.MipLevels;
    // More subresources than the record holds would write past its arrays.
    ZEL_DX_CHECK(subresource_count <= subresource_data_info::max_subresources);
    info.subresource_count = subresource_count;
    device->GetCopyableFootprints(&desc, 0, subresource_count, 0, info.footprints.data(), info.row_counts.data(),
                                  info.row_sizes.data(), &info.total_size);
    for (std::uint32_t i = 0; i < subresource_count; ++i) {
        const auto& footprint = info.footprints[i];
        const std::uint64_t row_pitch = (std::uint64_t{footprint.Footprint.RowPitch} + 255) / 256 * 256;
        // Slices lie a row count of rows apart: for block-compressed formats
        // that is a quarter of the texel height.
        const std::uint64_t slice_pitch = row_pitch * info.row_counts[i];
        const auto* from = static_cast<const std::uint8_t*>(source[i].data);
        std::uint8_t* to = mapped + footprint.Offset;
        // A volume's smaller mips hold fewer slices than its top level; only
        // those are copied, the rest would land in the next subresource.
        const std::uint32_t slices = std::min(slice_count, std::max(footprint.Footprint.Depth, 1u));
        for (std::uint32_t j = 0; j < slices; ++j) {
            for (std::uint32_t k = 0; k < info.row_counts[i]; ++k) {
                std::memcpy(to + j * slice_pitch + k * row_pitch,
                            from + std::int64_t{j} * source[i].slice_pitch + std::int64_t{k} * source[i].row_pitch,
                            info.row_sizes[i]);
            }
        }
    }
}

subresource_data_info cpu_copy_texture_data_to_resource(ID3D12Device* device, ID3D12Resource* dest,
                                                        const D3D12_RESOURCE_DESC& desc,
                                                        const subresource_data* source) {
    auto info = std::make_unique<subresource_data_info>();
    std::uint8_t* upload_pointer = nullptr;
    NATIVE_UTILITY_CALL(map_line, dest->Map(0, nullptr, reinterpret_cast<void**>(&upload_pointer)));
    try {
        copy_subresources_by_footprint(device, desc, source, upload_pointer, *info);
    } catch (...) {
        dest->Unmap(0, nullptr);
        throw;
    }
    dest->Unmap(0, nullptr);
    return *info;
}

#undef NATIVE_UTILITY_CALL

}  // namespace zel::graphics::dx
