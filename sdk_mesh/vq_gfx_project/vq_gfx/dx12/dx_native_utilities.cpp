#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "sdk/vq_shared/utf_conversion.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {
namespace {

using rf = resource_format;

struct format_row {
    resource_format format;
    DXGI_FORMAT native;
};

// Where several abstract formats share a native one, the one
// abstraction_format answers comes first.
constexpr format_row format_rows[] = {
    {rf::undefined, DXGI_FORMAT_UNKNOWN},
    {rf::r8_unorm, DXGI_FORMAT_R8_UNORM},
    {rf::r8_snorm, DXGI_FORMAT_R8_SNORM},
    {rf::r8_uint, DXGI_FORMAT_R8_UINT},
    {rf::r8_sint, DXGI_FORMAT_R8_SINT},
    {rf::r8g8_unorm, DXGI_FORMAT_R8G8_UNORM},
    {rf::r8g8_snorm, DXGI_FORMAT_R8G8_SNORM},
    {rf::r8g8_uint, DXGI_FORMAT_R8G8_UINT},
    {rf::r8g8_sint, DXGI_FORMAT_R8G8_SINT},
    {rf::r8g8b8a8_unorm, DXGI_FORMAT_R8G8B8A8_UNORM},
    {rf::r8g8b8a8_snorm, DXGI_FORMAT_R8G8B8A8_SNORM},
    {rf::r8g8b8a8_uint, DXGI_FORMAT_R8G8B8A8_UINT},
    {rf::r8g8b8a8_sint, DXGI_FORMAT_R8G8B8A8_SINT},
    {rf::r8g8b8a8_srgb, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB},
    // The swap chain's format: the native side carries no alpha.
    {rf::b8g8r8a8_unorm, DXGI_FORMAT_B8G8R8X8_UNORM},
    {rf::b8g8r8a8_srgb, DXGI_FORMAT_B8G8R8A8_UNORM_SRGB},
    {rf::a2b10g10r10_unorm_pack32, DXGI_FORMAT_R10G10B10A2_UNORM},
    {rf::r16_unorm, DXGI_FORMAT_R16_UNORM},
    {rf::r16_snorm, DXGI_FORMAT_R16_SNORM},
    {rf::r16_uint, DXGI_FORMAT_R16_UINT},
    {rf::r16_sint, DXGI_FORMAT_R16_SINT},
    {rf::r16_sfloat, DXGI_FORMAT_R16_FLOAT},
    {rf::r16g16_unorm, DXGI_FORMAT_R16G16_UNORM},
    {rf::r16g16_snorm, DXGI_FORMAT_R16G16_SNORM},
    {rf::r16g16_uint, DXGI_FORMAT_R16G16_UINT},
    {rf::r16g16_sint, DXGI_FORMAT_R16G16_SINT},
    {rf::r16g16_sfloat, DXGI_FORMAT_R16G16_FLOAT},
    {rf::r16g16b16a16_unorm, DXGI_FORMAT_R16G16B16A16_UNORM},
    {rf::r16g16b16a16_snorm, DXGI_FORMAT_R16G16B16A16_SNORM},
    {rf::r16g16b16a16_uint, DXGI_FORMAT_R16G16B16A16_UINT},
    {rf::r16g16b16a16_sint, DXGI_FORMAT_R16G16B16A16_SINT},
    {rf::r16g16b16a16_sfloat, DXGI_FORMAT_R16G16B16A16_FLOAT},
    // Three 16-bit channels widen to four; the float one has no row.
    {rf::r16g16b16_unorm, DXGI_FORMAT_R16G16B16A16_UNORM},
    {rf::r16g16b16_snorm, DXGI_FORMAT_R16G16B16A16_SNORM},
    {rf::r16g16b16_uint, DXGI_FORMAT_R16G16B16A16_UINT},
    {rf::r16g16b16_sint, DXGI_FORMAT_R16G16B16A16_SINT},
    {rf::r32_uint, DXGI_FORMAT_R32_UINT},
    {rf::r32_sint, DXGI_FORMAT_R32_SINT},
    {rf::r32_sfloat, DXGI_FORMAT_R32_FLOAT},
    {rf::r32g32_uint, DXGI_FORMAT_R32G32_UINT},
    {rf::r32g32_sint, DXGI_FORMAT_R32G32_SINT},
    {rf::r32g32_sfloat, DXGI_FORMAT_R32G32_FLOAT},
    {rf::r32g32b32_uint, DXGI_FORMAT_R32G32B32_UINT},
    {rf::r32g32b32_sint, DXGI_FORMAT_R32G32B32_SINT},
    {rf::r32g32b32_sfloat, DXGI_FORMAT_R32G32B32_FLOAT},
    {rf::r32g32b32a32_uint, DXGI_FORMAT_R32G32B32A32_UINT},
    {rf::r32g32b32a32_sint, DXGI_FORMAT_R32G32B32A32_SINT},
    {rf::r32g32b32a32_sfloat, DXGI_FORMAT_R32G32B32A32_FLOAT},
    {rf::b10g11r11_ufloat_pack32, DXGI_FORMAT_R11G11B10_FLOAT},
    {rf::d16_unorm, DXGI_FORMAT_D16_UNORM},
    {rf::d32_sfloat, DXGI_FORMAT_D32_FLOAT},
    {rf::d24_unorm_s8_uint, DXGI_FORMAT_D24_UNORM_S8_UINT},
    {rf::d32_sfloat_s8_uint, DXGI_FORMAT_D32_FLOAT_S8X24_UINT},
    {rf::bc1_rgba_unorm_block, DXGI_FORMAT_BC1_UNORM},
    {rf::bc1_rgba_srgb_block, DXGI_FORMAT_BC1_UNORM_SRGB},
    {rf::bc1_rgb_unorm_block, DXGI_FORMAT_BC1_UNORM},
    {rf::bc1_rgb_srgb_block, DXGI_FORMAT_BC1_UNORM_SRGB},
    {rf::bc2_unorm_block, DXGI_FORMAT_BC2_UNORM},
    {rf::bc2_srgb_block, DXGI_FORMAT_BC2_UNORM_SRGB},
    {rf::bc3_unorm_block, DXGI_FORMAT_BC3_UNORM},
    {rf::bc3_srgb_block, DXGI_FORMAT_BC3_UNORM_SRGB},
    {rf::bc4_unorm_block, DXGI_FORMAT_BC4_UNORM},
    {rf::bc4_snorm_block, DXGI_FORMAT_BC4_SNORM},
    {rf::bc5_unorm_block, DXGI_FORMAT_BC5_UNORM},
    {rf::bc5_snorm_block, DXGI_FORMAT_BC5_SNORM},
    {rf::bc6h_ufloat_block, DXGI_FORMAT_BC6H_UF16},
    {rf::bc6h_sfloat_block, DXGI_FORMAT_BC6H_SF16},
    {rf::bc7_unorm_block, DXGI_FORMAT_BC7_UNORM},
    {rf::bc7_srgb_block, DXGI_FORMAT_BC7_UNORM_SRGB},
};

// Formats 0 to 146 can have a native format; every later one is a
// compressed family this backend does not take.
constexpr std::int32_t last_convertible_format = 146;

struct state_row {
    std::int32_t value;
    D3D12_RESOURCE_STATES native;
};

constexpr D3D12_RESOURCE_STATES either_shader_resource = static_cast<D3D12_RESOURCE_STATES>(
    D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);

template <typename T, std::size_t N>
const T* find_row(const T (&rows)[N], std::int32_t value) {
    for (const T& row : rows)
        if (static_cast<std::int32_t>(row.value) == value) return &row;
    return nullptr;
}

}  // namespace

D3D12_QUERY_TYPE native_query_type(query_type type) {
    switch (type) {
        case query_type::timestamp: return D3D12_QUERY_TYPE_TIMESTAMP;
        case query_type::pipeline_statistics: return D3D12_QUERY_TYPE_PIPELINE_STATISTICS;
        case query_type::occlusion: return D3D12_QUERY_TYPE_OCCLUSION;
    }
    VQ_GFX_FAIL("Unknown query heap type");
}

std::uint64_t native_query_result_type_size(D3D12_QUERY_TYPE type) {
    switch (type) {
        case D3D12_QUERY_TYPE_TIMESTAMP: return 8;
        // Eleven 64-bit counters.
        case D3D12_QUERY_TYPE_PIPELINE_STATISTICS: return 88;
        default: break;
    }
    VQ_GFX_FAIL("Invalid query heap type");
}

D3D12_TEXTURE_ADDRESS_MODE native_address_mode(sampler_address_mode mode) {
    switch (mode) {
        case sampler_address_mode::wrap: return D3D12_TEXTURE_ADDRESS_MODE_WRAP;
        case sampler_address_mode::mirror: return D3D12_TEXTURE_ADDRESS_MODE_MIRROR;
        case sampler_address_mode::clamp: return D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
        case sampler_address_mode::border: return D3D12_TEXTURE_ADDRESS_MODE_BORDER;
    }
    VQ_GFX_FAIL("Unsupported address mode");
}

D3D12_HEAP_TYPE native_heap_type(resource_memory memory) {
    switch (memory) {
        case resource_memory::device_local: return D3D12_HEAP_TYPE_DEFAULT;
        case resource_memory::readback: return D3D12_HEAP_TYPE_READBACK;
        case resource_memory::upload: return D3D12_HEAP_TYPE_UPLOAD;
        case resource_memory::cross_adapter_shared: return D3D12_HEAP_TYPE_DEFAULT;
    }
    VQ_GFX_FAIL("Invalid resource memory type");
}

D3D12_RESOURCE_STATES native_texture_state(texture_state state) {
    using ts = texture_state;
    struct row {
        ts value;
        D3D12_RESOURCE_STATES native;
    };
    static constexpr row rows[] = {
        {ts::undefined, D3D12_RESOURCE_STATE_COMMON},
        {ts::common, D3D12_RESOURCE_STATE_COMMON},
        {ts::render_target, D3D12_RESOURCE_STATE_RENDER_TARGET},
        {ts::unordered_access, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {ts::render_target_and_unordered_access,
         static_cast<D3D12_RESOURCE_STATES>(D3D12_RESOURCE_STATE_RENDER_TARGET |
                                            D3D12_RESOURCE_STATE_UNORDERED_ACCESS)},
        {ts::depth_write, D3D12_RESOURCE_STATE_DEPTH_WRITE},
        {ts::depth_read, D3D12_RESOURCE_STATE_DEPTH_READ},
        {ts::graphics_resource, either_shader_resource},
        {ts::compute_resource, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {ts::shader_resource, either_shader_resource},
        {ts::copy_destination, D3D12_RESOURCE_STATE_COPY_DEST},
        {ts::copy_source, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {ts::resolve_destination, D3D12_RESOURCE_STATE_RESOLVE_DEST},
        {ts::resolve_source, D3D12_RESOURCE_STATE_RESOLVE_SOURCE},
        {ts::depth_read_and_ps_resource,
         static_cast<D3D12_RESOURCE_STATES>(D3D12_RESOURCE_STATE_DEPTH_READ |
                                            D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE)},
        {ts::present, D3D12_RESOURCE_STATE_PRESENT},
        {ts::shading_rate_resource, D3D12_RESOURCE_STATE_SHADING_RATE_SOURCE},
    };
    if (const row* found = find_row(rows, static_cast<std::int32_t>(state))) return found->native;
    VQ_GFX_FAIL("Invalid resource state");
}

D3D12_RESOURCE_STATES native_buffer_state(buffer_state state) {
    using bs = buffer_state;
    struct row {
        bs value;
        D3D12_RESOURCE_STATES native;
    };
    static constexpr row rows[] = {
        {bs::undefined, D3D12_RESOURCE_STATE_COMMON},
        {bs::common, D3D12_RESOURCE_STATE_COMMON},
        {bs::vertex_and_constant_buffer, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        {bs::index_buffer, D3D12_RESOURCE_STATE_INDEX_BUFFER},
        {bs::unordered_access, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {bs::graphics_resource, either_shader_resource},
        {bs::compute_resource, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {bs::shader_resource, either_shader_resource},
        {bs::indirect_argument, D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT},
        {bs::copy_destination, D3D12_RESOURCE_STATE_COPY_DEST},
        {bs::copy_source, D3D12_RESOURCE_STATE_COPY_SOURCE},
        // Fills are unordered-access writes.
        {bs::fill_destination, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {bs::generic_read, D3D12_RESOURCE_STATE_GENERIC_READ},
    };
    if (const row* found = find_row(rows, static_cast<std::int32_t>(state))) return found->native;
    VQ_GFX_FAIL("Invalid resource state");
}

DXGI_FORMAT native_format(const resource_format& format) {
    const auto value = static_cast<std::int32_t>(format);
    if (value >= 0 && value <= last_convertible_format)
        for (const format_row& row : format_rows)
            if (row.format == format) return row.native;
    VQ_GFX_FAIL("Resource format not supported!");
}

resource_format abstraction_format(DXGI_FORMAT format) {
    for (const format_row& row : format_rows)
        if (row.native == format) return row.format;
    VQ_GFX_FAIL("Resource format not supported!");
}

D3D12_FILL_MODE native_fill_mode(rasterizer_fill_mode mode) {
    switch (mode) {
        case rasterizer_fill_mode::solid: return D3D12_FILL_MODE_SOLID;
        case rasterizer_fill_mode::wireframe: return D3D12_FILL_MODE_WIREFRAME;
    }
    VQ_GFX_FAIL("Unknown fill mode");
}

D3D12_CULL_MODE native_cull_mode(rasterizer_cull_mode mode) {
    switch (mode) {
        case rasterizer_cull_mode::none: return D3D12_CULL_MODE_NONE;
        case rasterizer_cull_mode::back: return D3D12_CULL_MODE_BACK;
        case rasterizer_cull_mode::front: return D3D12_CULL_MODE_FRONT;
    }
    VQ_GFX_FAIL("Unknown cull mode");
}

D3D12_COMPARISON_FUNC native_depth_function(depth_comparison_function function) {
    // The abstract numbers are the native ones, NEVER (1) to ALWAYS (8).
    const auto value = static_cast<std::int32_t>(function);
    if (value >= 1 && value <= 8) return static_cast<D3D12_COMPARISON_FUNC>(value);
    VQ_GFX_FAIL("Unknown depth function");
}

D3D12_RESOURCE_DIMENSION native_dimension(const texture_dimension& dimension) {
    switch (dimension) {
        case texture_dimension::one_dimensional: return D3D12_RESOURCE_DIMENSION_TEXTURE1D;
        case texture_dimension::two_dimensional: return D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        case texture_dimension::three_dimensional: return D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    }
    VQ_GFX_FAIL("Dimension unknown!");
}

D3D12_TEXTURE_LAYOUT native_texture_layout(texture_data_layout layout) {
    switch (layout) {
        case texture_data_layout::driver_chosen: return D3D12_TEXTURE_LAYOUT_UNKNOWN;
        case texture_data_layout::row_major: return D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    }
    VQ_GFX_FAIL("Texture data layout not supported");
}

D3D12_BLEND native_blend(blend_factor factor) {
    // In the abstract numbering, zero (0) to inverse second source alpha (16).
    static constexpr D3D12_BLEND natives[] = {
        D3D12_BLEND_ZERO,           D3D12_BLEND_ONE,           D3D12_BLEND_SRC_COLOR,
        D3D12_BLEND_INV_SRC_COLOR,  D3D12_BLEND_SRC_ALPHA,     D3D12_BLEND_INV_SRC_ALPHA,
        D3D12_BLEND_DEST_COLOR,     D3D12_BLEND_INV_DEST_COLOR, D3D12_BLEND_DEST_ALPHA,
        D3D12_BLEND_INV_DEST_ALPHA, D3D12_BLEND_SRC_ALPHA_SAT, D3D12_BLEND_BLEND_FACTOR,
        D3D12_BLEND_INV_BLEND_FACTOR, D3D12_BLEND_SRC1_COLOR,  D3D12_BLEND_INV_SRC1_COLOR,
        D3D12_BLEND_SRC1_ALPHA,     D3D12_BLEND_INV_SRC1_ALPHA,
    };
    const auto value = static_cast<std::int32_t>(factor);
    return value >= 0 && value < static_cast<std::int32_t>(std::size(natives)) ? natives[value] : D3D12_BLEND_ZERO;
}

D3D12_BLEND_OP native_blend_op(blend_operation operation) {
    switch (operation) {
        case blend_operation::add: return D3D12_BLEND_OP_ADD;
        case blend_operation::subtract: return D3D12_BLEND_OP_SUBTRACT;
        case blend_operation::reverse_subtract: return D3D12_BLEND_OP_REV_SUBTRACT;
        case blend_operation::minimum: return D3D12_BLEND_OP_MIN;
        case blend_operation::maximum: return D3D12_BLEND_OP_MAX;
    }
    return D3D12_BLEND_OP_ADD;
}

D3D12_RASTERIZER_DESC native_rasterizer_desc(const rasterizer_state& state) {
    D3D12_RASTERIZER_DESC desc{};
    desc.FillMode = native_fill_mode(state.fill_mode);
    desc.CullMode = native_cull_mode(state.cull_mode);
    desc.FrontCounterClockwise = state.front_face == 1;
    desc.DepthClipEnable = state.depth_clip;
    if (state.depth_bias_enabled) {
        desc.DepthBias = state.depth_bias;
        desc.SlopeScaledDepthBias = state.slope_scaled_depth_bias;
        desc.DepthBiasClamp = state.depth_bias_clamp;
    }
    desc.MultisampleEnable = FALSE;
    desc.AntialiasedLineEnable = FALSE;
    desc.ForcedSampleCount = 0;
    desc.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;
    return desc;
}

void native_depth_stencil_desc(const depth_stencil_state& state, D3D12_DEPTH_STENCIL_DESC& out) {
    out.DepthEnable = state.depth_test_enabled;
    out.DepthWriteMask = state.depth_write_enabled ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    out.DepthFunc = native_depth_function(state.depth_comparison);
    out.StencilEnable = FALSE;
}

D3D12_DEPTH_STENCIL_DESC native_depth_stencil_desc(const depth_stencil_state& state) {
    D3D12_DEPTH_STENCIL_DESC desc{};
    native_depth_stencil_desc(state, desc);
    return desc;
}

D3D12_BLEND_DESC native_blend_desc(const blend_state& state) {
    D3D12_BLEND_DESC desc{};
    desc.AlphaToCoverageEnable = FALSE;
    desc.IndependentBlendEnable = TRUE;
    for (std::size_t i = 0; i < std::size(state.render_targets); ++i) {
        const render_target_blend& in = state.render_targets[i];
        D3D12_RENDER_TARGET_BLEND_DESC& out = desc.RenderTarget[i];
        out.BlendEnable = in.blend_enabled;
        out.LogicOpEnable = FALSE;
        out.SrcBlend = native_blend(in.source_color);
        out.DestBlend = native_blend(in.destination_color);
        out.BlendOp = native_blend_op(in.color_operation);
        out.SrcBlendAlpha = native_blend(in.source_alpha);
        out.DestBlendAlpha = native_blend(in.destination_alpha);
        out.BlendOpAlpha = native_blend_op(in.alpha_operation);
        out.RenderTargetWriteMask = static_cast<UINT8>(in.write_mask & 0x0F);
    }
    return desc;
}

native_input_layout_desc native_input_layout(const vertex_input_desc& desc) {
    if (desc.layouts.size() > max_vertex_buffer_layouts)
        VQ_GFX_FAIL(("A vertex input of " + std::to_string(desc.layouts.size()) +
                     " vertex-buffer layouts is more than the limit of " + std::to_string(max_vertex_buffer_layouts))
                        .c_str());
    native_input_layout_desc out{};
    for (std::size_t slot = 0; slot < desc.layouts.size(); ++slot) {
        const vertex_buffer_layout& layout = desc.layouts[slot];
        out.strides[out.stride_count++] = layout.stride;
        // Several texture coordinates of one vertex are told apart by their
        // index; each slot counts its own.
        UINT texcoords = 0;
        for (const vertex_attribute& attribute : layout.attributes) {
            D3D12_INPUT_ELEMENT_DESC element{};
            element.SemanticName = attribute.semantic_name;
            element.SemanticIndex =
                std::strcmp(attribute.semantic_name, "TEXCOORD") == 0 ? texcoords++ : 0;
            element.Format = native_format(attribute.format);
            element.InputSlot = static_cast<UINT>(slot);
            element.AlignedByteOffset = attribute.offset;
            element.InputSlotClass = D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
            element.InstanceDataStepRate = 0;
            out.elements.push_back(element);
        }
    }
    return out;
}

D3D12_RESOURCE_DESC native_resource_desc(const texture_desc& desc) {
    D3D12_RESOURCE_DESC out{};
    out.Dimension = native_dimension(desc.dimension);
    out.Alignment = 0;
    out.Width = desc.width;
    out.Height = desc.height;
    out.DepthOrArraySize = static_cast<UINT16>(std::max(desc.depth, desc.layer_count));
    out.MipLevels = static_cast<UINT16>(desc.mip_count);
    out.SampleDesc.Count = 1;
    out.SampleDesc.Quality = 0;
    out.Layout = native_texture_layout(static_cast<texture_data_layout>(desc.data_layout));
    std::uint32_t flags = D3D12_RESOURCE_FLAG_NONE;
    if (desc.usage & texture_usage::unordered_access) flags |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    if (desc.usage & texture_usage::render_target) flags |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    if (desc.usage & texture_usage::depth_stencil) flags |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    out.Flags = static_cast<D3D12_RESOURCE_FLAGS>(flags);
    // A depth buffer that shaders also read is created typeless, so both
    // views can be made of it.
    const bool sampled_depth =
        (desc.usage & texture_usage::shader_resource) && (desc.usage & texture_usage::depth_stencil);
    if (sampled_depth && desc.format == resource_format::d16_unorm)
        out.Format = DXGI_FORMAT_R16_TYPELESS;
    else if (sampled_depth && desc.format == resource_format::d32_sfloat)
        out.Format = DXGI_FORMAT_R32_TYPELESS;
    else
        out.Format = native_format(desc.format);
    return out;
}

footprint_table copyable_footprints(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc) {
    std::uint64_t count = 1;
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D)
        count = desc.MipLevels;
    else if (desc.Dimension != D3D12_RESOURCE_DIMENSION_BUFFER)
        count = std::uint64_t{desc.MipLevels} * desc.DepthOrArraySize;
    if (count > max_footprints)
        VQ_GFX_FAIL(("A resource of " + std::to_string(count) + " subresources is more than the limit of " +
                     std::to_string(max_footprints) + " footprints")
                        .c_str());
    footprint_table table;
    table.count = static_cast<std::uint32_t>(count);
    device->GetCopyableFootprints(&desc, 0, table.count, 0, table.footprints, table.row_counts, table.row_sizes,
                                  &table.total_size);
    for (std::uint32_t i = 0; i < table.count; ++i) {
        UINT& pitch = table.footprints[i].Footprint.RowPitch;
        pitch = (pitch + 255u) / 256u * 256u;
    }
    return table;
}

void set_debug_name(ID3D12Object* object, const char* name) {
    // The name goes through a buffer of 128 UTF-16 units, the last one the
    // terminator; a pair cut in half is dropped rather than passed on.
    std::u16string units = vq_std::to_wide(name);
    if (units.size() > 127) {
        units.resize(127);
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    }
    const std::string kept = vq_std::to_utf8(units.c_str());
    std::wstring wide;
    const int length = MultiByteToWideChar(CP_UTF8, 0, kept.c_str(), -1, nullptr, 0);
    if (length > 0) {
        wide.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, kept.c_str(), -1, wide.data(), length);
        wide.resize(static_cast<std::size_t>(length) - 1);
    }
    object->SetName(wide.c_str());
}

}  // namespace mesh
}  // namespace vq_gfx::dx12
