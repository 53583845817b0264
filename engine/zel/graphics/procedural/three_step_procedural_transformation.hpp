#pragma once
// Growth, stretch, then a uniform swell from 1 to 1 + swell that starts fast
// and slows down (cube root of the elapsed fraction).
#include "engine/zel/graphics/procedural/two_step_procedural_transformation.hpp"

namespace zel::graphics::procedural {

class three_step_procedural_transformation : public two_step_procedural_transformation {
public:
    // Does not run the growth at once: the result keeps its previous value
    // until the first advance.
    void start(const math::float3& position, const math::float3& direction, const math::float3& scale,
               float grow_duration, float stretch, float stretch_duration, float swell,
               float swell_duration) override;
    // True only on the step that completes the growth.
    bool advance(float dt) override;

    bool swelled() const { return swelled_; }

private:
    // Stage 3.
    void update_swell();

    bool swelled_ = false;
    float swell_scale_ = 0.0f;
    float swell_duration_ = 0.0f;
};

}  // namespace zel::graphics::procedural
