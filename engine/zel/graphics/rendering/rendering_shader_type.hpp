#pragma once
// The rendering pass a shader is made for. The values index the shader
// slots of materials, the pipeline tables and the slots of a transformation
// shader collection, so they are fixed; 1 and 2 take no material shaders and
// no transformation shader is cached for them.
#include <cstdint>

namespace zel::graphics::rendering {

enum class rendering_shader_type : std::int32_t {
    depth = 0,  // depth-only pass
    gbuf = 3,   // G-buffer
    oit = 4,    // blended order-independent transparency
    forw = 5,   // forward
    vf = 6,     // visibility function
    ab = 7,     // A-buffer
    abt = 8,    // traditional A-buffer
    rsm = 9,    // reflective shadow map
};

inline constexpr std::int32_t rendering_shader_type_count = 10;

}  // namespace zel::graphics::rendering
