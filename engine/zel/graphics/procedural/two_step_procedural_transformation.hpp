#pragma once
// Growth, then a stretch along y from 1 to the stretch factor; the final
// stretch is baked into the placement.
#include "engine/zel/graphics/procedural/one_step_procedural_transformation.hpp"

namespace zel::graphics::procedural {

class two_step_procedural_transformation : public one_step_procedural_transformation {
public:
    void start(const math::float3& position, const math::float3& direction, const math::float3& scale,
               float grow_duration, float stretch, float stretch_duration, float swell,
               float swell_duration) override;
    // Once grown, true on every call.
    bool advance(float dt) override;

    bool stretched() const { return stretched_; }

protected:
    void store_stretch(float stretch, float stretch_duration);
    // Stage 2.
    void update_stretch();

    bool stretched_ = false;
    float stretch_ = 0.0f;
    float stretch_duration_ = 0.0f;
};

}  // namespace zel::graphics::procedural
