#pragma once
// The pipeline stage a shader is compiled for.
#include <cstdint>

namespace vq_gfx {

enum class shader_type : std::uint32_t {
    vertex = 0,
    hull = 1,
    domain = 2,
    geometry = 3,
    pixel = 4,
    compute = 5,
    mesh = 6,
    amplification = 7,
    // A ray-tracing library exporting several entry points.
    library = 8,
};

}  // namespace vq_gfx
