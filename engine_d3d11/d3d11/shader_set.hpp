#pragma once
// The six shaders of one draw or dispatch, in the binding order compute,
// domain, geometry, hull, pixel, vertex. Any slot may be empty.
#include <memory>

#include "engine_d3d11/d3d11/shader.hpp"

namespace zel::inline d3d11 {

class device_context;

struct shader_set {
    std::shared_ptr<d3d11::compute_shader> compute;
    std::shared_ptr<d3d11::domain_shader> domain;
    std::shared_ptr<d3d11::geometry_shader> geometry;
    std::shared_ptr<d3d11::hull_shader> hull;
    std::shared_ptr<d3d11::pixel_shader> pixel;
    std::shared_ptr<d3d11::vertex_shader> vertex;

    // Each stage's native shader (null for an empty slot), without class
    // instances, into the context's state cache.
    void apply(device_context& context) const;
};

}  // namespace zel::d3d11
