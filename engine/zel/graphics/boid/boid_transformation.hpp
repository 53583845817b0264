#pragma once
// A boid's placement: `pose` (written by the boid simulation with
// make_placement from the boid's heading and position) after `base`, the
// boid model's own transformation.
#include <memory>

#include "engine/zel/graphics/rendering/simulated_transformation.hpp"
#include "engine/zel/math/float3.hpp"

namespace zel::graphics::boid {

class boid_transformation : public rendering::simulated_transformation {
public:
    // The pose starts as the up axis at `position`.
    boid_transformation(const math::matrix4& base, const math::float3& position);

    void evaluate(float time, rendering::transformation_matrix& m) override;
    // Keeps base and position, not the pose.
    std::shared_ptr<rendering::transformation> clone() const override;

    math::matrix4 pose;

private:
    math::matrix4 base_;
    math::float3 position_;
};

}  // namespace zel::graphics::boid
