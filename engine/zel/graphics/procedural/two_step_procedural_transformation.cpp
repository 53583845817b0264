#include "engine/zel/graphics/procedural/two_step_procedural_transformation.hpp"

#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::procedural {

void two_step_procedural_transformation::store_stretch(float stretch, float stretch_duration) {
    stretched_ = false;
    stretch_ = stretch;
    stretch_duration_ = stretch_duration;
}

void two_step_procedural_transformation::start(const math::float3& position, const math::float3& direction,
                                               const math::float3& scale, float grow_duration, float stretch,
                                               float stretch_duration, float, float) {
    begin(position, direction, scale, grow_duration);
    store_stretch(stretch, stretch_duration);
    update_growth();
}

void two_step_procedural_transformation::update_stretch() {
    const float t = elapsed_ - grow_duration_;
    if (t < stretch_duration_) {
        scale_[1][0] = 0.0f;
        scale_[1][1] = 1.0f + (t / stretch_duration_) * (stretch_ - 1.0f);
        scale_[1][2] = 0.0f;
        scale_[1][3] = 0.0f;
        result_ = math::multiply(placement_, scale_);
        return;
    }
    stretched_ = true;
    if (stretch_ > 0.0f) scale_[1][1] = stretch_;
    placement_ = math::multiply(placement_, scale_);
    result_ = placement_;
}

bool two_step_procedural_transformation::advance(float dt) {
    elapsed_ += dt;
    if (!grown_) {
        update_growth();
        return grown_;
    }
    if (!stretched_) update_stretch();
    return true;
}

}  // namespace zel::graphics::procedural
