#pragma once
// The libraries of one ray-tracing pass, as the shader compiler makes them.
#include <optional>

#include "engine/zel/dx/raytracing_library.hpp"

namespace zel::graphics::dx {

class raytracing_shader_set {
public:
    explicit raytracing_shader_set(raytracing_library ray_generation) : ray_generation(std::move(ray_generation)) {}

    raytracing_library ray_generation;
    // Present when the pass gave a source with exports.
    std::optional<raytracing_library> closest_hit;
    std::optional<raytracing_library> miss;
};

}  // namespace zel::graphics::dx
