#include "engine_d3d11/d3d11/shader_set.hpp"

#include "engine_d3d11/d3d11/device_context.hpp"

namespace zel::inline d3d11 {

namespace {

template <class Stage, class Shader>
void hand(Stage& stage, const std::shared_ptr<Shader>& shader) {
    stage.shader.pending = shader ? shader->native() : nullptr;
    stage.class_instances.pending_count = 0;
}

}  // namespace

void shader_set::apply(device_context& context) const {
    auto& cache = context.state();
    hand(cache.compute, compute);
    hand(cache.domain, domain);
    hand(cache.geometry, geometry);
    hand(cache.hull, hull);
    hand(cache.pixel, pixel);
    hand(cache.vertex, vertex);
}

}  // namespace zel::d3d11
