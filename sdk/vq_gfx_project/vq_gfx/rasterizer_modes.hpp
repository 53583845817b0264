#pragma once
// The fixed-function modes a graphics pipeline description names: how
// triangles are filled and culled and how depth is compared.
#include <cstdint>

namespace vq_gfx {

enum class rasterizer_fill_mode : std::uint32_t { solid = 0, wireframe = 1 };

enum class rasterizer_cull_mode : std::uint32_t { none = 0, back = 1, front = 2 };

// 0 is no function; a pipeline that tests depth names one of the others.
enum class depth_comparison_function : std::uint32_t {
    none = 0,
    never = 1,
    less = 2,
    equal = 3,
    less_equal = 4,
    greater = 5,
    not_equal = 6,
    greater_equal = 7,
    always = 8,
};

}  // namespace vq_gfx
