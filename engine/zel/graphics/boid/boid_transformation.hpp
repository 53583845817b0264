#pragma once
// A boid's placement: `pose` (written by the boid simulation with
// make_placement from the boid's heading and position) after `base`, the
// boid model's own transformation.
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/math/float3.hpp"

namespace zel::graphics::boid {

class boid_transformation : public rendering::transformation {
public:
    // The pose starts as the up axis at `position`.
    boid_transformation(const math::matrix4& base, const math::float3& position);

    void evaluate(float time, rendering::transformation_matrix& m) override;
    bool is_time_dependent() const override { return true; }
    bool is_identity() const override { return false; }
    bool is_simulated() const override { return true; }
    observable<rendering::transformation_state_changed>& state_observable() override { return state_; }
    // Keeps base and position, not the pose.
    std::shared_ptr<rendering::transformation> clone() const override;

    math::matrix4 pose;

private:
    basic_observable<rendering::transformation_state_changed> state_;
    math::matrix4 base_;
    math::float3 position_;
};

}  // namespace zel::graphics::boid
