#include "engine/zel/graphics/procedural/one_step_procedural_transformation.hpp"

#include "engine/zel/graphics/rendering/placement.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::procedural {

void one_step_procedural_transformation::evaluate(float, rendering::transformation_matrix& m) { m.matrix = result_; }

std::shared_ptr<rendering::transformation> one_step_procedural_transformation::clone() const {
    return std::make_shared<one_step_procedural_transformation>();
}

void one_step_procedural_transformation::begin(const math::float3& position, const math::float3& direction,
                                               const math::float3& scale, float grow_duration) {
    elapsed_ = 0.0f;
    grown_ = false;
    rendering::make_scaled_placement(placement_, direction, position, scale);
    grow_duration_ = grow_duration;
}

void one_step_procedural_transformation::start(const math::float3& position, const math::float3& direction,
                                               const math::float3& scale, float grow_duration, float, float, float,
                                               float) {
    begin(position, direction, scale, grow_duration);
    update_growth();
}

void one_step_procedural_transformation::update_growth() {
    if (elapsed_ >= grow_duration_) {
        result_ = placement_;
        scale_ = math::matrix4::identity();
        grown_ = true;
        return;
    }
    const float f = elapsed_ / grow_duration_;
    const float s = 0.001f + (1.0f - 0.001f) * f;
    scale_ = rendering::scale_matrix({s, s, s});
    result_ = math::multiply(placement_, scale_);
}

bool one_step_procedural_transformation::advance(float dt) {
    elapsed_ += dt;
    if (grown_) return false;
    update_growth();
    return grown_;
}

}  // namespace zel::graphics::procedural
