#pragma once
// What a graphics or mesh-shading pipeline and a framebuffer are made from.
// Renderers fill these; the backends read them when they create pipelines
// and framebuffers, and the frame graph keys its maps with them.
#include <array>
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/rasterizer_modes.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {

enum class primitive_topology : std::uint32_t {
    undefined = 0,
    point_list = 1,
    line_list = 2,
    line_strip = 3,
    triangle_list = 4,
    triangle_strip = 5,
    line_list_adjacency = 6,
    line_strip_adjacency = 7,
    triangle_list_adjacency = 8,
    triangle_strip_adjacency = 9,
    // Patch lists of 1 to 4 control points.
    patch_list_1 = 10,
    patch_list_2 = 11,
    patch_list_3 = 12,
    patch_list_4 = 13,
};

struct vertex_attribute {
    const char* semantic_name = "";
    resource_format format = resource_format::undefined;
    std::uint32_t offset = 0;
};

struct vertex_buffer_layout {
    std::uint32_t stride = 0;
    std::vector<vertex_attribute> attributes;
};

inline constexpr std::size_t max_vertex_buffer_layouts = 5;

struct rasterizer_state {
    rasterizer_fill_mode fill_mode = rasterizer_fill_mode::solid;
    rasterizer_cull_mode cull_mode = rasterizer_cull_mode::back;
    // 1: counter-clockwise triangles face the front.
    std::uint32_t front_face = 0;
    bool depth_clip = true;
    bool depth_bias_enabled = false;
    std::int32_t depth_bias = 0;
    float slope_scaled_depth_bias = 0.0f;
    float depth_bias_clamp = 0.0f;
};

struct depth_state {
    bool test = false;
    bool write = false;
    depth_comparison_function comparison = depth_comparison_function::none;
};

// Factors and operations in the backends' blend numbering.
struct render_target_blend {
    bool enabled = false;
    std::uint32_t source_color = 0;
    std::uint32_t destination_color = 0;
    std::uint32_t color_operation = 0;
    std::uint32_t source_alpha = 0;
    std::uint32_t destination_alpha = 0;
    std::uint32_t alpha_operation = 0;
    // Low four bits: red, green, blue, alpha.
    std::uint8_t write_mask = 0xF;
};

struct blend_state {
    std::array<render_target_blend, 8> targets{};
};

struct graphics_pipeline_state_desc {
    primitive_topology topology = primitive_topology::triangle_list;
    // At most max_vertex_buffer_layouts; binding i is input slot i.
    std::vector<vertex_buffer_layout> vertex_buffers;
    // Vertex, hull, domain, geometry, pixel; no_handle for an unused stage.
    std::array<std::uint64_t, 5> shaders{no_handle, no_handle, no_handle, no_handle, no_handle};
    rasterizer_state rasterizer;
    depth_state depth;
    blend_state blend;
};

struct mesh_shading_pipeline_state_desc {
    std::uint64_t amplification_shader = no_handle;
    std::uint64_t mesh_shader = no_handle;
    std::uint64_t pixel_shader = no_handle;
    rasterizer_state rasterizer;
    depth_state depth;
    blend_state blend;
};

// The part of a texture a framebuffer attachment views.
struct attachment_view {
    std::uint32_t mip = 0;
    std::uint32_t first_layer = 0;
    std::uint32_t layer_count = 1;
};

struct framebuffer_desc {
    framebuffer_blueprint_handle blueprint;
    // One per colour attachment of the blueprint, in order, with its view
    // and clear colour.
    std::vector<texture_handle> color_textures;
    std::vector<attachment_view> color_views;
    std::vector<std::array<float, 4>> clear_colors;
    // None: no depth attachment.
    texture_handle depth_texture;
    attachment_view depth_view;
    float clear_depth = 1.0f;
    std::uint8_t clear_stencil = 0;
};

}  // namespace vq_gfx
