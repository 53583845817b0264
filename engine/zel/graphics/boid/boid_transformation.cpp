#include "engine/zel/graphics/boid/boid_transformation.hpp"

#include "engine/zel/graphics/rendering/placement.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::boid {

boid_transformation::boid_transformation(const math::matrix4& base, const math::float3& position)
    : base_(base), position_(position) {
    rendering::make_placement(pose, {0.0f, 1.0f, 0.0f}, position);
}

void boid_transformation::evaluate(float, rendering::transformation_matrix& m) {
    m.matrix = math::multiply(pose, base_);
}

std::shared_ptr<rendering::transformation> boid_transformation::clone() const {
    return std::make_shared<boid_transformation>(base_, position_);
}

}  // namespace zel::graphics::boid
