#pragma once
// The engine's pipeline-state descriptions. They keep the Direct3D 12
// numbering of modes, factors, operations and functions; switches are stored
// as on-when-zero flags (0 turns the feature on), so a zero-filled
// description is the usual default.
#include <cstdint>

namespace zel::graphics {

struct rasterizer_desc {
    std::int32_t fill_mode = 0;   // 0 solid, 1 wireframe
    std::int32_t cull_mode = 0;   // 0 back, 1 front, 2 none
    std::int32_t front_face = 0;  // 1: counter-clockwise faces are front faces
    std::int32_t depth_bias = 0;
    float depth_bias_clamp = 0.0f;
    float slope_scaled_depth_bias = 0.0f;
    std::int32_t depth_clip_off = 0;
    std::int32_t reserved = 0;
    std::int32_t multisample_off = 0;
    std::int32_t antialiased_line_off = 0;
};

struct render_target_blend_desc {
    std::int32_t blend_off = 0;
    std::int32_t src_blend = 0;
    std::int32_t dest_blend = 0;
    std::int32_t blend_op = 0;
    std::int32_t src_blend_alpha = 0;
    std::int32_t dest_blend_alpha = 0;
    std::int32_t blend_op_alpha = 0;
    std::uint8_t write_mask = 0;
};

struct blend_desc {
    std::int32_t alpha_to_coverage_off = 0;
    std::int32_t independent_blend_off = 0;
    render_target_blend_desc render_targets[8]{};
};

struct stencil_op_desc {
    std::int32_t fail_op = 0;
    std::int32_t depth_fail_op = 0;
    std::int32_t pass_op = 0;
    std::int32_t function = 0;
};

struct depth_stencil_desc {
    std::int32_t depth_off = 0;
    std::int32_t depth_write_off = 0;
    std::int32_t depth_function = 0;
    std::int32_t stencil_off = 0;
    std::uint8_t stencil_read_mask = 0;
    std::uint8_t stencil_write_mask = 0;
    stencil_op_desc front_face{};
    stencil_op_desc back_face{};
};

// In the field order and widths of the native sampler description, except
// the first word: the native filter in its low 16 bits, and bit 16 for a
// sampler without LOD range (it samples mip 0 only).
struct sampler_desc {
    static constexpr std::uint32_t no_lod_range = 1u << 16;

    std::uint32_t filter = 21;  // minification, magnification and mip linear
    std::int32_t address_u = 3;  // clamp
    std::int32_t address_v = 3;
    std::int32_t address_w = 3;
    float mip_lod_bias = 0.0f;
    std::uint32_t max_anisotropy = 16;
    std::int32_t comparison_function = 1;  // never
    float border_color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float min_lod = -1000.0f;
    float max_lod = 1000.0f;
};
static_assert(sizeof(sampler_desc) == 52);

// View dimensions shared by the view descriptions.
enum view_dimension : std::int32_t {
    view_texture_2d = 4,
    view_texture_2d_array = 5,
    view_texture_2d_ms = 6,
    view_texture_2d_ms_array = 7,
    view_texture_3d = 8,
    view_texture_cube = 9,
    view_texture_cube_array = 10,
    view_buffer = 11,
    view_raw_buffer = 12,
    view_acceleration_structure = 13,
};

struct render_target_view_desc {
    std::uint32_t format = 0;
    std::int32_t dimension = view_texture_2d;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

struct depth_stencil_view_desc {
    std::uint32_t format = 0;
    std::int32_t dimension = view_texture_2d;
    std::uint32_t flags = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

// a to e hold the dimension's fields in order (see the conversion); for an
// acceleration structure a and b together hold its 64-bit address.
struct buffer_desc;

struct resource_view_desc {
    // Views of a whole buffer (first element 0); element counts divide the
    // buffer's size by the element's bytes, dropping a remainder.
    static resource_view_desc typed_buffer(const buffer_desc& buffer, std::uint32_t format);
    static resource_view_desc structured_buffer(const buffer_desc& buffer, std::int32_t stride);

    std::uint32_t format = 0;
    std::int32_t dimension = view_texture_2d;
    std::int32_t unused_0 = 0;
    std::int32_t unused_1 = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;
    std::int32_t e = 0;
};

}  // namespace zel::graphics

namespace zel::graphics {

// An unordered-access view: dimension 1 a buffer (b stride, c counter
// offset, d first element, e element count), 12 the same as raw bytes, 4 a
// 2-D texture (a mip), 5 a 2-D array (a mip, d first slice, e slices), 8 a
// volume (a mip, d first depth slice, e slices).
struct unordered_view_desc {
    // Views of a whole buffer without a counter, as the resource views
    // above; a raw view counts 32-bit words of format 39.
    static unordered_view_desc typed_buffer(const buffer_desc& buffer, std::uint32_t format);
    static unordered_view_desc structured_buffer(const buffer_desc& buffer, std::int32_t stride);
    static unordered_view_desc raw_buffer(const buffer_desc& buffer);

    std::uint32_t format = 0;
    std::int32_t dimension = view_texture_2d;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;
    std::int32_t e = 0;
};

}  // namespace zel::graphics
