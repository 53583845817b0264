#pragma once
// The fixed-function records of a pipeline description that the backends
// translate: rasterizer, depth, blend and vertex input. Their numbers are
// part of the contract (pipeline files and tools store them).
#include <cstdint>
#include <vector>

#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {
inline namespace mesh {

enum class rasterizer_fill_mode : std::int32_t { solid = 0, wireframe = 1 };
enum class rasterizer_cull_mode : std::int32_t { none = 0, back = 1, front = 2 };

struct rasterizer_state {
    rasterizer_fill_mode fill_mode = rasterizer_fill_mode::solid;
    rasterizer_cull_mode cull_mode = rasterizer_cull_mode::back;
    // 1: counter-clockwise triangles face the viewer; any other value
    // clockwise ones.
    std::int32_t front_face = 0;
    bool depth_clip = true;
    bool depth_bias_enabled = false;
    std::int32_t depth_bias = 0;
    float slope_scaled_depth_bias = 0.0f;
    float depth_bias_clamp = 0.0f;
};

// 0 is no function: a depth state must name one.
enum class depth_comparison_function : std::int32_t {
    never = 1,
    less = 2,
    equal = 3,
    less_or_equal = 4,
    greater = 5,
    not_equal = 6,
    greater_or_equal = 7,
    always = 8,
};

struct depth_stencil_state {
    bool depth_test_enabled = true;
    bool depth_write_enabled = true;
    depth_comparison_function depth_comparison = depth_comparison_function::less;
};

enum class blend_factor : std::int32_t {
    zero = 0,
    one,
    source_color,
    inverse_source_color,
    source_alpha,
    inverse_source_alpha,
    destination_color,
    inverse_destination_color,
    destination_alpha,
    inverse_destination_alpha,
    source_alpha_saturated,
    constant_blend_factor,
    inverse_constant_blend_factor,
    second_source_color,
    inverse_second_source_color,
    second_source_alpha,
    inverse_second_source_alpha,
};

enum class blend_operation : std::int32_t { add = 0, subtract, reverse_subtract, minimum, maximum };

struct render_target_blend {
    bool blend_enabled = false;
    blend_factor source_color = blend_factor::one;
    blend_factor destination_color = blend_factor::zero;
    blend_operation color_operation = blend_operation::add;
    blend_factor source_alpha = blend_factor::one;
    blend_factor destination_alpha = blend_factor::zero;
    blend_operation alpha_operation = blend_operation::add;
    // Bit 0 red, 1 green, 2 blue, 3 alpha.
    std::uint8_t write_mask = 0x0F;
};

struct blend_state {
    render_target_blend render_targets[8];
};

struct vertex_attribute {
    // Not copied: the caller keeps the text alive while the pipeline is made.
    const char* semantic_name = "";
    resource_format format = resource_format::undefined;
    std::uint32_t offset = 0;
};

struct vertex_buffer_layout {
    std::uint32_t stride = 0;
    std::vector<vertex_attribute> attributes;
};

// One layout per vertex-buffer slot, in slot order.
struct vertex_input_desc {
    std::vector<vertex_buffer_layout> layouts;
};

}  // namespace mesh
}  // namespace vq_gfx
