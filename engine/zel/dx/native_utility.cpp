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

D3D12_UNORDERED_ACCESS_VIEW_DESC native_unordered_access_view_desc(const unordered_view_desc& desc) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC out{};
    out.Format = static_cast<DXGI_FORMAT>(desc.format);
    switch (desc.dimension) {
        case 1:
        case view_raw_buffer:
            out.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
            out.Buffer.FirstElement = static_cast<UINT64>(static_cast<std::int64_t>(desc.d));
            out.Buffer.NumElements = as_uint(desc.e);
            out.Buffer.StructureByteStride = as_uint(desc.b);
            out.Buffer.CounterOffsetInBytes = static_cast<UINT64>(static_cast<std::int64_t>(desc.c));
            out.Buffer.Flags = desc.dimension == view_raw_buffer ? D3D12_BUFFER_UAV_FLAG_RAW : D3D12_BUFFER_UAV_FLAG_NONE;
            break;
        case view_texture_2d:
            out.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
            out.Texture2D = {as_uint(desc.a), 0};
            break;
        case view_texture_2d_array:
            out.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2DARRAY;
            out.Texture2DArray = {as_uint(desc.a), as_uint(desc.d), as_uint(desc.e), 0};
            break;
        case view_texture_3d:
            out.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
            out.Texture3D = {as_uint(desc.a), as_uint(desc.d), as_uint(desc.e)};
            break;
        default: break;
    }
    return out;
}

D3D12_RESOURCE_DESC native_buffer_desc(const buffer_desc& desc) {
    D3D12_RESOURCE_DESC out{};
    out.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    out.Width = static_cast<UINT64>(static_cast<std::int64_t>(desc.size));
    out.Height = 1;
    out.DepthOrArraySize = 1;
    out.MipLevels = 1;
    out.Format = DXGI_FORMAT_UNKNOWN;
    out.SampleDesc = {1, 0};
    out.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    out.Flags = (desc.usage_flags & buffer_desc::unordered_access) ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS
                                                                    : D3D12_RESOURCE_FLAG_NONE;
    return out;
}

D3D12_RESOURCE_DESC native_texture_desc(const texture_desc& desc) {
    D3D12_RESOURCE_DESC out{};
    out.Dimension = desc.depth > 0 ? D3D12_RESOURCE_DIMENSION_TEXTURE3D : D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    out.Width = static_cast<UINT64>(static_cast<std::int64_t>(desc.width));
    out.Height = as_uint(desc.height);
    out.DepthOrArraySize = static_cast<UINT16>(desc.depth > 0 ? desc.depth : std::max(desc.array_size, 1));
    out.MipLevels = static_cast<UINT16>(desc.mip_levels);
    out.Format = desc.format;
    out.SampleDesc = {as_uint(desc.sample_count), as_uint(desc.sample_quality)};
    out.Layout = desc.tiled_layout ? D3D12_TEXTURE_LAYOUT_64KB_UNDEFINED_SWIZZLE : D3D12_TEXTURE_LAYOUT_UNKNOWN;
    std::uint32_t flags = D3D12_RESOURCE_FLAG_NONE;
    if (desc.usage_flags & texture_desc::render_target) flags |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    if (desc.usage_flags & texture_desc::depth_stencil) flags |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    if (desc.usage_flags & texture_desc::unordered_access) flags |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    out.Flags = static_cast<D3D12_RESOURCE_FLAGS>(flags);
    return out;
}

D3D12_CLEAR_VALUE native_clear_value(const resource_clear_value& value) {
    static_assert(sizeof(resource_clear_value) == sizeof(D3D12_CLEAR_VALUE));
    D3D12_CLEAR_VALUE out{};
    std::memcpy(&out, &value, sizeof out);
    return out;
}

void to_native_root_signature(const root_signature_description& desc, native_root_signature_desc& out) {
    std::size_t range_count = 0;
    for (const auto& p : desc.parameters) range_count += p.ranges.size();
    out.ranges.clear();
    out.ranges.reserve(range_count);
    out.parameters.assign(desc.parameters.size(), D3D12_ROOT_PARAMETER{});
    for (std::size_t i = 0; i < desc.parameters.size(); ++i) {
        const root_parameter& p = desc.parameters[i];
        D3D12_ROOT_PARAMETER& n = out.parameters[i];
        n.ParameterType = static_cast<D3D12_ROOT_PARAMETER_TYPE>(p.kind);
        n.ShaderVisibility = static_cast<D3D12_SHADER_VISIBILITY>(p.visibility);
        switch (p.kind) {
            case 0:
                for (const descriptor_range& r : p.ranges)
                    out.ranges.push_back({static_cast<D3D12_DESCRIPTOR_RANGE_TYPE>(r.range_type), r.descriptor_count,
                                          r.base_register, r.register_space, r.offset});
                n.DescriptorTable.NumDescriptorRanges = static_cast<UINT>(p.ranges.size());
                break;
            case 1: n.Constants = {as_uint(p.shader_register), as_uint(p.space), as_uint(p.constant_count)}; break;
            default: n.Descriptor = {as_uint(p.shader_register), as_uint(p.space)}; break;
        }
    }
    // The range array is complete now; point the tables into it.
    std::size_t next = 0;
    for (std::size_t i = 0; i < desc.parameters.size(); ++i) {
        if (desc.parameters[i].kind != 0) continue;
        out.parameters[i].DescriptorTable.pDescriptorRanges = out.ranges.data() + next;
        next += desc.parameters[i].ranges.size();
    }
    out.desc.NumParameters = static_cast<UINT>(out.parameters.size());
    out.desc.pParameters = out.parameters.data();
    out.desc.NumStaticSamplers = 0;
    out.desc.pStaticSamplers = nullptr;
    out.desc.Flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(static_cast<std::uint32_t>(desc.flags) &
                                                             ~static_cast<std::uint32_t>(root_signature_description::raytracing_flag));
}

std::vector<D3D12_INDIRECT_ARGUMENT_DESC> native_indirect_arguments(const command_signature_desc& desc) {
    ZEL_DX_CHECK_MESSAGE(desc.arguments.size() <= command_signature_desc::max_arguments,
                         "A command signature takes at most four arguments.");
    std::vector<D3D12_INDIRECT_ARGUMENT_DESC> out;
    for (const indirect_argument& a : desc.arguments) {
        D3D12_INDIRECT_ARGUMENT_DESC n{};
        n.Type = static_cast<D3D12_INDIRECT_ARGUMENT_TYPE>(a.type);
        switch (a.type) {
            case D3D12_INDIRECT_ARGUMENT_TYPE_VERTEX_BUFFER_VIEW: n.VertexBuffer.Slot = as_uint(a.vertex_buffer_slot); break;
            case D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT:
                n.Constant = {as_uint(a.root_parameter_index), as_uint(a.destination_offset), as_uint(a.value_count)};
                break;
            case D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT_BUFFER_VIEW:
            case D3D12_INDIRECT_ARGUMENT_TYPE_SHADER_RESOURCE_VIEW:
            case D3D12_INDIRECT_ARGUMENT_TYPE_UNORDERED_ACCESS_VIEW:
                n.ConstantBufferView.RootParameterIndex = as_uint(a.root_parameter_index);
                break;
            default: break;
        }
        out.push_back(n);
    }
    return out;
}

void wait_for_fence(ID3D12Fence* fence, std::uint64_t fence_value) {
    if (fence->GetCompletedValue() >= fence_value) return;
    HANDLE event_handle = CreateEventExA(nullptr, nullptr, 0, event_all_access);
    // The event is closed however the wait ends.
    std::unique_ptr<void, BOOL (*)(HANDLE)> closer(event_handle, CloseHandle);
    check_call(fence->SetEventOnCompletion(fence_value, event_handle), utility_source, set_event_on_completion_line,
               __PRETTY_FUNCTION__, "fence->SetEventOnCompletion(fence_value, event_handle)");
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
    check_call(dest->Map(0, nullptr, reinterpret_cast<void**>(&upload_pointer)), utility_source, map_line,
               __PRETTY_FUNCTION__, "dest->Map(0, nullptr, reinterpret_cast<void**>(&upload_pointer))");
    try {
        copy_subresources_by_footprint(device, desc, source, upload_pointer, *info);
    } catch (...) {
        dest->Unmap(0, nullptr);
        throw;
    }
    dest->Unmap(0, nullptr);
    return *info;
}

}  // namespace zel::graphics::dx
