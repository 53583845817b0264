#pragma once
// The kinds of rendering pass a transformation shader is made for; the
// values index the slots of a transformation shader collection.
#include <cstdint>

namespace zel::graphics::rendering {

enum class rendering_shader_type : std::int32_t {
    depth = 0,
    // 1 and 2 are no pass a transformation shader is cached for.
    gbuffer = 3,
    order_independent_transparency = 4,
    forward = 5,
    vf = 6,
    ab = 7,
    abt = 8,
    reflective_shadow_map = 9,
};

inline constexpr std::int32_t rendering_shader_type_count = 10;

}  // namespace zel::graphics::rendering
