#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"

#include <map>
#include <utility>

#include "sdk/vq_gfx_project/vq_gfx/command_queue.hpp"
#include "sdk/vq_shared/error_report.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::dx12 {
namespace {

using rf = resource_format;

struct format_row {
    resource_format format;
    DXGI_FORMAT native;
};

// Where two abstract formats share a native one, the one abstraction_format
// answers comes first.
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
    // The swap chain's format: no alpha on the native side.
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
    // Three-channel 16-bit formats take the four-channel native format.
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
    {rf::sampler_feedback_min_mip_opaque, DXGI_FORMAT_SAMPLER_FEEDBACK_MIN_MIP_OPAQUE},
    {rf::sampler_feedback_mip_region_used_opaque, DXGI_FORMAT_SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE},
};

struct state_label {
    std::uint32_t bit;
    const char* label;
};

// In the order the text lists them; predication is the indirect-argument
// bit, so both labels appear together.
constexpr state_label state_labels[] = {
    {D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER, "VCBUF"},
    {D3D12_RESOURCE_STATE_INDEX_BUFFER, "IBUF"},
    {D3D12_RESOURCE_STATE_RENDER_TARGET, "RT"},
    {D3D12_RESOURCE_STATE_UNORDERED_ACCESS, "UAV"},
    {D3D12_RESOURCE_STATE_DEPTH_WRITE, "DW"},
    {D3D12_RESOURCE_STATE_DEPTH_READ, "DR"},
    {D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE, "NONPS"},
    {D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, "PS"},
    {D3D12_RESOURCE_STATE_STREAM_OUT, "SO"},
    {D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT, "IARG"},
    {D3D12_RESOURCE_STATE_COPY_DEST, "CPDST"},
    {D3D12_RESOURCE_STATE_COPY_SOURCE, "CPSRC"},
    {D3D12_RESOURCE_STATE_RESOLVE_DEST, "RDST"},
    {D3D12_RESOURCE_STATE_RESOLVE_SOURCE, "RSRC"},
    {D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE, "RTAS"},
    {D3D12_RESOURCE_STATE_SHADING_RATE_SOURCE, "SRATE"},
    {D3D12_RESOURCE_STATE_PREDICATION, "PRED"},
    {D3D12_RESOURCE_STATE_VIDEO_DECODE_READ, "DECR"},
    {D3D12_RESOURCE_STATE_VIDEO_DECODE_WRITE, "DECW"},
    {D3D12_RESOURCE_STATE_VIDEO_PROCESS_READ, "PROCR"},
    {D3D12_RESOURCE_STATE_VIDEO_PROCESS_WRITE, "PROCW"},
    {D3D12_RESOURCE_STATE_VIDEO_ENCODE_READ, "ENCR"},
    {D3D12_RESOURCE_STATE_VIDEO_ENCODE_WRITE, "ENCW"},
};

using rs = resource_state;

bool any(resource_state state, resource_state bits) { return (state & bits) != rs::none; }

constexpr resource_state shader_stages = rs::vertex_shader | rs::hull_shader | rs::domain_shader |
                                         rs::geometry_shader | rs::task_shader | rs::mesh_shader |
                                         rs::pixel_shader | rs::compute_shader | rs::ray_tracing_shaders;
constexpr resource_state access_bits = static_cast<resource_state>(0xFFFFFFFF00000000ull);

D3D12_RESOURCE_STATES operator|(D3D12_RESOURCE_STATES a, D3D12_RESOURCE_STATES b) {
    return static_cast<D3D12_RESOURCE_STATES>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

D3D12_RESOURCE_BARRIER unordered_access(ID3D12Resource* resource) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
    b.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    b.UAV = {resource};
    return b;
}

// The states of a barrier on a queue of kind `current`, after the rule for
// hand-overs to and from copy queues: the releasing side ends in COMMON, the
// acquiring side starts from it.
std::pair<D3D12_RESOURCE_STATES, D3D12_RESOURCE_STATES> barrier_states(resource_state before, resource_state after,
                                                                        bool ownership, const command_queue* source,
                                                                        const command_queue* destination,
                                                                        std::uint32_t current) {
    D3D12_RESOURCE_STATES native_before = native_resource_state(before);
    D3D12_RESOURCE_STATES native_after = native_resource_state(after);
    if (ownership && source && destination) {
        const std::uint32_t from = source->type();
        const std::uint32_t to = destination->type();
        if (from != to && (from == queue_kind::copy || to == queue_kind::copy)) {
            if (current == from) {
                if (current != to) native_after = D3D12_RESOURCE_STATE_COMMON;
            } else {
                native_before = D3D12_RESOURCE_STATE_COMMON;
            }
        }
    }
    return {native_before, native_after};
}

bool whole_texture(const texture_barrier& b) {
    return b.mip_count == all_subresources && b.layer_count == all_subresources;
}

// A range with exactly one count meaning "all" has no subresources to list;
// callers never pass one, so it is refused before anything is written.
void check_texture_range(const texture_barrier& b) {
    if (whole_texture(b)) return;
    if (b.mip_count == all_subresources || b.layer_count == all_subresources)
        VQ_GFX_THROW_ERROR("b.mip_count != all_subresources && b.layer_count != all_subresources",
                           "Texture barrier range gives all subresources for only one of mips and layers");
}

std::string resource_label(const std::map<ID3D12Resource*, std::string>& names, ID3D12Resource* resource) {
    auto it = names.find(resource);
    if (it != names.end() && !it->second.empty()) return it->second;
    return std::to_string(reinterpret_cast<std::uintptr_t>(resource));
}

}  // namespace

D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, UINT subresource, D3D12_RESOURCE_STATES before,
                                  D3D12_RESOURCE_STATES after) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    b.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    b.Transition = {resource, subresource, before, after};
    return b;
}

D3D12_QUERY_TYPE native_query_type(query_type type) {
    switch (type) {
        case query_type::timestamp: return D3D12_QUERY_TYPE_TIMESTAMP;
        case query_type::pipeline_statistics: return D3D12_QUERY_TYPE_PIPELINE_STATISTICS;
        case query_type::occlusion: return D3D12_QUERY_TYPE_OCCLUSION;
    }
    VQ_GFX_THROW_ERROR("", "Unknown query heap type");
}

D3D12_QUERY_HEAP_TYPE native_query_heap_type(query_type type) {
    switch (type) {
        case query_type::timestamp: return D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
        case query_type::pipeline_statistics: return D3D12_QUERY_HEAP_TYPE_PIPELINE_STATISTICS;
        case query_type::occlusion: return D3D12_QUERY_HEAP_TYPE_OCCLUSION;
    }
    VQ_GFX_THROW_ERROR("", "Unknown query heap type");
}

std::uint64_t native_query_result_type_size(D3D12_QUERY_TYPE type) {
    switch (type) {
        case D3D12_QUERY_TYPE_TIMESTAMP: return 8;
        case D3D12_QUERY_TYPE_PIPELINE_STATISTICS: return 8 * pipeline_statistics_counter_count;
        default: break;
    }
    VQ_GFX_THROW_ERROR("", "Invalid query heap type");
}

D3D12_TEXTURE_ADDRESS_MODE native_address_mode(sampler_address_mode mode) {
    switch (mode) {
        case sampler_address_mode::wrap: return D3D12_TEXTURE_ADDRESS_MODE_WRAP;
        case sampler_address_mode::mirror: return D3D12_TEXTURE_ADDRESS_MODE_MIRROR;
        case sampler_address_mode::clamp: return D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
        case sampler_address_mode::border: return D3D12_TEXTURE_ADDRESS_MODE_BORDER;
    }
    VQ_GFX_THROW_ERROR("", "Unsupported address mode");
}

D3D12_HEAP_TYPE native_heap_type(resource_memory memory) {
    switch (memory) {
        case resource_memory::device: return D3D12_HEAP_TYPE_DEFAULT;
        case resource_memory::readback: return D3D12_HEAP_TYPE_READBACK;
        case resource_memory::upload: return D3D12_HEAP_TYPE_UPLOAD;
        case resource_memory::shared_device: return D3D12_HEAP_TYPE_DEFAULT;
    }
    VQ_GFX_THROW_ERROR("", "Invalid resource memory type");
}

D3D12_RESOURCE_DIMENSION native_dimension(const texture_dimension& dimension) {
    switch (dimension) {
        case texture_dimension::texture_1d: return D3D12_RESOURCE_DIMENSION_TEXTURE1D;
        case texture_dimension::texture_2d: return D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        case texture_dimension::texture_3d: return D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    }
    VQ_GFX_THROW_ERROR("", "Dimension unknown!");
}

D3D12_TEXTURE_LAYOUT native_texture_layout(texture_data_layout layout) {
    switch (layout) {
        case texture_data_layout::driver_choice: return D3D12_TEXTURE_LAYOUT_UNKNOWN;
        case texture_data_layout::row_major: return D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
        case texture_data_layout::driver_choice_swizzled: return D3D12_TEXTURE_LAYOUT_UNKNOWN;
    }
    VQ_GFX_THROW_ERROR("", "Texture data layout not supported");
}

D3D12_FILL_MODE native_fill_mode(rasterizer_fill_mode mode) {
    switch (mode) {
        case rasterizer_fill_mode::solid: return D3D12_FILL_MODE_SOLID;
        case rasterizer_fill_mode::wireframe: return D3D12_FILL_MODE_WIREFRAME;
    }
    VQ_GFX_THROW_ERROR("", "Unknown fill mode");
}

D3D12_CULL_MODE native_cull_mode(rasterizer_cull_mode mode) {
    switch (mode) {
        case rasterizer_cull_mode::none: return D3D12_CULL_MODE_NONE;
        case rasterizer_cull_mode::back: return D3D12_CULL_MODE_BACK;
        case rasterizer_cull_mode::front: return D3D12_CULL_MODE_FRONT;
    }
    VQ_GFX_THROW_ERROR("", "Unknown cull mode");
}

D3D12_COMPARISON_FUNC native_depth_function(depth_comparison_function function) {
    const auto value = static_cast<std::uint32_t>(function);
    // The abstract numbering is the native one.
    if (value >= 1 && value <= 8) return static_cast<D3D12_COMPARISON_FUNC>(value);
    VQ_GFX_THROW_ERROR("", "Unknown depth function");
}

D3D12_BLEND native_blend_factor(std::uint32_t factor) {
    static constexpr D3D12_BLEND natives[] = {
        D3D12_BLEND_ZERO,           D3D12_BLEND_ONE,          D3D12_BLEND_SRC_COLOR,
        D3D12_BLEND_INV_SRC_COLOR,  D3D12_BLEND_SRC_ALPHA,    D3D12_BLEND_INV_SRC_ALPHA,
        D3D12_BLEND_DEST_COLOR,     D3D12_BLEND_INV_DEST_COLOR, D3D12_BLEND_DEST_ALPHA,
        D3D12_BLEND_INV_DEST_ALPHA, D3D12_BLEND_SRC_ALPHA_SAT, D3D12_BLEND_BLEND_FACTOR,
        D3D12_BLEND_INV_BLEND_FACTOR, D3D12_BLEND_SRC1_COLOR, D3D12_BLEND_INV_SRC1_COLOR,
        D3D12_BLEND_SRC1_ALPHA,     D3D12_BLEND_INV_SRC1_ALPHA,
    };
    return factor < std::size(natives) ? natives[factor] : D3D12_BLEND_ZERO;
}

D3D12_BLEND_OP native_blend_op(std::uint32_t operation) {
    switch (operation) {
        case 1: return D3D12_BLEND_OP_SUBTRACT;
        case 2: return D3D12_BLEND_OP_REV_SUBTRACT;
        case 3: return D3D12_BLEND_OP_MIN;
        case 4: return D3D12_BLEND_OP_MAX;
        default: return D3D12_BLEND_OP_ADD;
    }
}

std::optional<DXGI_FORMAT> try_native_format(const resource_format& format) {
    for (const format_row& row : format_rows)
        if (row.format == format) return row.native;
    return std::nullopt;
}

DXGI_FORMAT native_format(const resource_format& format) {
    if (auto native = try_native_format(format)) return *native;
    VQ_GFX_THROW_ERROR("", "Resource format not supported!");
}

resource_format abstraction_format(DXGI_FORMAT format) {
    for (const format_row& row : format_rows)
        if (row.native == format) return row.format;
    VQ_GFX_THROW_ERROR("", "Resource format not supported!");
}

D3D12_RESOURCE_STATES native_resource_state(resource_state state) {
    const resource_state a = state & access_bits;
    const resource_state s = state & ~access_bits;
    if (any(a, rs::acceleration_structure_read | rs::acceleration_structure_write))
        return D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;
    if (any(a, rs::common)) return D3D12_RESOURCE_STATE_COMMON;
    if (any(a, rs::fill)) return D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
    const bool depth = any(s, rs::depth_stencil_test);
    if (depth && any(a, rs::depth_write | rs::shader_write)) return D3D12_RESOURCE_STATE_DEPTH_WRITE;

    D3D12_RESOURCE_STATES native = D3D12_RESOURCE_STATE_COMMON;
    if (depth && any(a, rs::depth_read | rs::shader_read)) native = native | D3D12_RESOURCE_STATE_DEPTH_READ;
    if (any(s, rs::vertex_input)) {
        if (a == rs::index_data) native = native | D3D12_RESOURCE_STATE_INDEX_BUFFER;
        if (any(a, rs::vertex_buffer_data | rs::constant_buffer_data))
            native = native | D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER;
    }
    if (any(s, rs::color_output) && any(a, rs::read | rs::write)) native = native | D3D12_RESOURCE_STATE_RENDER_TARGET;
    if (any(s, shader_stages)) {
        if (any(a, rs::write)) {
            native = native | D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
        } else if (any(a, rs::read)) {
            if (any(s, rs::pixel_shader)) native = native | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
            if (any(s, shader_stages & ~rs::pixel_shader))
                native = native | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
        }
    }
    if (any(s, rs::indirect_command) && any(a, rs::read)) native = native | D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT;
    if (any(s, rs::transfer)) {
        if (any(a, rs::read)) native = native | D3D12_RESOURCE_STATE_COPY_SOURCE;
        if (any(a, rs::write)) native = native | D3D12_RESOURCE_STATE_COPY_DEST;
        if (any(a, rs::resolve_read)) native = native | D3D12_RESOURCE_STATE_RESOLVE_SOURCE;
        if (any(a, rs::resolve_write)) native = native | D3D12_RESOURCE_STATE_RESOLVE_DEST;
    }
    if (any(s, rs::acceleration_structure_build)) {
        if (any(a, rs::write))
            native = native | D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
        else if (any(a, rs::read))
            native = native | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
    }
    if (any(s, rs::shading_rate_fetch) && any(a, rs::read)) native = native | D3D12_RESOURCE_STATE_SHADING_RATE_SOURCE;
    return native;
}

std::string native_state_text(D3D12_RESOURCE_STATES state) {
    if (state == D3D12_RESOURCE_STATE_COMMON) return "COMMON|PRESENT";
    if (state == D3D12_RESOURCE_STATE_GENERIC_READ) return "GENERIC_READ";
    std::string text;
    for (const state_label& l : state_labels) {
        if (!(state & l.bit)) continue;
        if (!text.empty()) text += '|';
        text += l.label;
    }
    return text;
}

namespace {

// The translation behind both forms of native_barriers; `emit` takes each
// native barrier in order.
template <class Emit>
void translate_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                        const texture_barrier* texture_barriers, std::uint64_t buffer_barrier_count,
                        const buffer_barrier* buffer_barriers, std::uint64_t unordered_access_barrier_count,
                        const std::uint64_t* unordered_access_barriers, std::uint32_t queue_kind, Emit&& emit) {
    // Everything is checked first, so a refused barrier leaves `out` as it was.
    for (std::uint64_t i = 0; i < texture_barrier_count; ++i) {
        check_texture_range(texture_barriers[i]);
        resource_at(resources, texture_barriers[i].texture.value);
    }
    for (std::uint64_t i = 0; i < buffer_barrier_count; ++i) resource_at(resources, buffer_barriers[i].buffer.value);
    for (std::uint64_t i = 0; i < unordered_access_barrier_count; ++i)
        resource_at(resources, unordered_access_barriers[i]);
    for (std::uint64_t i = 0; i < texture_barrier_count; ++i) {
        const texture_barrier& b = texture_barriers[i];
        ID3D12Resource* resource = resource_at(resources, b.texture.value);
        const auto [before, after] = barrier_states(b.before, b.after, b.ownership_transition, b.source_queue,
                                                    b.destination_queue, queue_kind);
        if (before != after) {
            if (whole_texture(b)) {
                emit(transition(resource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, before, after));
                continue;
            }
            for (std::uint64_t layer = b.first_layer; layer < std::uint64_t{b.first_layer} + b.layer_count; ++layer)
                for (std::uint64_t mip = b.first_mip; mip < std::uint64_t{b.first_mip} + b.mip_count; ++mip)
                    emit(
                        transition(resource, static_cast<UINT>(mip + layer * b.total_mips), before, after));
        } else if (before == D3D12_RESOURCE_STATE_UNORDERED_ACCESS) {
            emit(unordered_access(resource));
        }
    }
    constexpr resource_state writes = rs::write | rs::acceleration_structure_write | rs::depth_write |
                                      rs::shader_write | rs::fill | rs::resolve_write;
    for (std::uint64_t i = 0; i < buffer_barrier_count; ++i) {
        const buffer_barrier& b = buffer_barriers[i];
        ID3D12Resource* resource = resource_at(resources, b.buffer.value);
        const auto [before, after] = barrier_states(b.before, b.after, b.ownership_transition, b.source_queue,
                                                    b.destination_queue, queue_kind);
        if (before != after)
            emit(transition(resource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, before, after));
        else if (before != D3D12_RESOURCE_STATE_COMMON && any(b.before | b.after, writes))
            emit(unordered_access(resource));
    }
    for (std::uint64_t i = 0; i < unordered_access_barrier_count; ++i)
        emit(unordered_access(resource_at(resources, unordered_access_barriers[i])));
}

}  // namespace

std::uint32_t native_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                              const texture_barrier* texture_barriers, std::uint64_t buffer_barrier_count,
                              const buffer_barrier* buffer_barriers, std::uint64_t unordered_access_barrier_count,
                              const std::uint64_t* unordered_access_barriers, std::uint32_t queue_kind,
                              std::vector<D3D12_RESOURCE_BARRIER>& out) {
    const std::size_t start = out.size();
    translate_barriers(resources, texture_barrier_count, texture_barriers, buffer_barrier_count, buffer_barriers,
                       unordered_access_barrier_count, unordered_access_barriers, queue_kind,
                       [&](const D3D12_RESOURCE_BARRIER& b) { out.push_back(b); });
    return static_cast<std::uint32_t>(out.size() - start);
}

std::uint64_t native_barrier_worst_case(std::uint64_t texture_barrier_count, const texture_barrier* texture_barriers,
                                        std::uint64_t buffer_barrier_count,
                                        std::uint64_t unordered_access_barrier_count) {
    std::uint64_t count = buffer_barrier_count + unordered_access_barrier_count;
    for (std::uint64_t i = 0; i < texture_barrier_count; ++i) {
        const texture_barrier& b = texture_barriers[i];
        count += whole_texture(b) ? 1 : std::uint64_t{b.mip_count} * b.layer_count;
    }
    return count;
}

std::uint32_t native_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                              const texture_barrier* texture_barriers, std::uint64_t buffer_barrier_count,
                              const buffer_barrier* buffer_barriers, std::uint64_t unordered_access_barrier_count,
                              const std::uint64_t* unordered_access_barriers, std::uint32_t queue_kind,
                              D3D12_RESOURCE_BARRIER* out, std::uint64_t capacity) {
    std::uint64_t written = 0;
    translate_barriers(resources, texture_barrier_count, texture_barriers, buffer_barrier_count, buffer_barriers,
                       unordered_access_barrier_count, unordered_access_barriers, queue_kind,
                       [&](const D3D12_RESOURCE_BARRIER& b) {
                           if (written == capacity)
                               VQ_GFX_THROW_ERROR("written < capacity", "More native barriers than the worst case");
                           out[written++] = b;
                       });
    return static_cast<std::uint32_t>(written);
}

std::string describe_native_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                                     const texture_barrier* texture_barriers, const std::string* texture_names,
                                     std::uint64_t buffer_barrier_count, const buffer_barrier* buffer_barriers,
                                     const std::string* buffer_names) {
    std::vector<D3D12_RESOURCE_BARRIER> barriers;
    native_barriers(resources, texture_barrier_count, texture_barriers, buffer_barrier_count, buffer_barriers, 0,
                    nullptr, queue_kind::universal, barriers);
    std::map<ID3D12Resource*, std::string> names;
    for (std::uint64_t i = 0; texture_names && i < texture_barrier_count; ++i)
        names[resource_at(resources, texture_barriers[i].texture.value)] = texture_names[i];
    for (std::uint64_t i = 0; buffer_names && i < buffer_barrier_count; ++i)
        names[resource_at(resources, buffer_barriers[i].buffer.value)] = buffer_names[i];

    std::string text;
    for (const D3D12_RESOURCE_BARRIER& b : barriers) {
        switch (b.Type) {
            case D3D12_RESOURCE_BARRIER_TYPE_TRANSITION:
                text += resource_label(names, b.Transition.pResource);
                if (b.Transition.Subresource != D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES)
                    text += " (" + std::to_string(b.Transition.Subresource) + ")";
                text += ":\n  " + native_state_text(b.Transition.StateBefore) + " -> " +
                        native_state_text(b.Transition.StateAfter) + "\n";
                break;
            case D3D12_RESOURCE_BARRIER_TYPE_UAV:
                text += resource_label(names, b.UAV.pResource) + ": UAV -> UAV\n";
                break;
            default: text += "Unsupported barrier type\n"; break;
        }
    }
    return text;
}

subresource_footprints copyable_footprints(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc) {
    std::uint64_t count = 1;
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D)
        count = desc.MipLevels;
    else if (desc.Dimension != D3D12_RESOURCE_DIMENSION_BUFFER)
        count = std::uint64_t{desc.MipLevels} * desc.DepthOrArraySize;
    if (count > max_footprint_subresources)
        VQ_GFX_THROW_ERROR("count <= max_footprint_subresources",
                           ("A resource of " + std::to_string(count) + " subresources has more than " +
                            std::to_string(max_footprint_subresources) + " footprints")
                               .c_str());
    subresource_footprints f;
    f.count = static_cast<std::uint32_t>(count);
    device->GetCopyableFootprints(&desc, 0, f.count, 0, f.layouts, f.row_counts, f.row_sizes, &f.total_size);
    for (std::uint32_t i = 0; i < f.count; ++i) {
        UINT& pitch = f.layouts[i].Footprint.RowPitch;
        pitch = (pitch + D3D12_TEXTURE_DATA_PITCH_ALIGNMENT - 1) / D3D12_TEXTURE_DATA_PITCH_ALIGNMENT *
                D3D12_TEXTURE_DATA_PITCH_ALIGNMENT;
    }
    return f;
}

void set_native_name(ID3D12Object* object, const char* name) {
    // The platform keeps at most 127 characters of a name set this way.
    constexpr std::size_t kept = 127;
    std::wstring wide;
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    if (length > 0) {
        wide.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), length);
        wide.resize(static_cast<std::size_t>(length) - 1);
    }
    if (wide.size() > kept) wide.resize(kept);
    object->SetName(wide.c_str());
}

std::string native_name(ID3D12Object* object) {
    // 128 wide characters: the platform's 256 bytes of name.
    wchar_t name[128] = {};
    UINT size = sizeof name;
    if (FAILED(object->GetPrivateData(WKPDID_D3DDebugObjectNameW, &size, name))) return "<unknown>";
    name[std::size(name) - 1] = L'\0';
    return vq_std::to_utf8(name);
}

}  // namespace vq_gfx::dx12
