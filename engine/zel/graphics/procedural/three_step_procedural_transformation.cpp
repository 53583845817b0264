#include "engine/zel/graphics/procedural/three_step_procedural_transformation.hpp"

#include <cmath>

#include "engine/zel/graphics/rendering/placement.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::procedural {

void three_step_procedural_transformation::start(const math::float3& position, const math::float3& direction,
                                                 const math::float3& scale, float grow_duration, float stretch,
                                                 float stretch_duration, float swell, float swell_duration) {
    begin(position, direction, scale, grow_duration);
    store_stretch(stretch, stretch_duration);
    swelled_ = false;
    swell_scale_ = swell + 1.0f;
    swell_duration_ = swell_duration;
}

void three_step_procedural_transformation::update_swell() {
    const float t = elapsed_ - grow_duration_ - stretch_duration_;
    float s = swell_scale_;
    if (t < swell_duration_)
        s = 1.0f + (swell_scale_ - 1.0f) * std::cbrt(t / swell_duration_);
    else
        swelled_ = true;
    result_ = math::multiply(placement_, rendering::scale_matrix({s, s, s}));
}

bool three_step_procedural_transformation::advance(float dt) {
    elapsed_ += dt;
    if (!grown_) {
        update_growth();
        return grown_;
    }
    if (!stretched_) update_stretch();
    if (stretched_ && !swelled_) update_swell();
    return false;
}

}  // namespace zel::graphics::procedural
