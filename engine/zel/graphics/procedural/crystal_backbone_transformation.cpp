#include "engine/zel/graphics/procedural/crystal_backbone_transformation.hpp"

#include <algorithm>

#include "engine/zel/graphics/rendering/placement.hpp"

namespace zel::graphics::procedural {

void crystal_backbone_transformation::set_target(const math::float3& target, float unit_length) {
    const math::float3 d = target - origin;
    const float l = math::length(d);
    // A target on the origin has no direction: the segment keeps the up
    // axis instead of a matrix of NaNs.
    const math::float3 direction = l != 0.0f ? math::float3{d.x / l, d.y / l, d.z / l} : math::float3{0.0f, 1.0f, 0.0f};
    rendering::make_backbone_placement(matrix, direction, origin, {1.0f, std::max(l / unit_length, 0.01f), 1.0f});
}

}  // namespace zel::graphics::procedural
