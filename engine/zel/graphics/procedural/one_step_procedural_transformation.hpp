#pragma once
// An object that appears by growing from a thousandth of its size to its
// full size over a duration. The owning system starts it and advances it
// every simulation step; the matrix follows the simulation, not the time.
#include <memory>

#include "engine/zel/graphics/rendering/simulated_transformation.hpp"
#include "engine/zel/math/float3.hpp"

namespace zel::graphics::procedural {

class one_step_procedural_transformation : public rendering::simulated_transformation {
public:
    void evaluate(float time, rendering::transformation_matrix& m) override;
    // Every procedural kind clones to a new, unstarted one-step growth.
    std::shared_ptr<rendering::transformation> clone() const override;

    // Each kind reads the arguments it uses; restarts from zero.
    virtual void start(const math::float3& position, const math::float3& direction, const math::float3& scale,
                       float grow_duration, float stretch, float stretch_duration, float swell,
                       float swell_duration);
    // True on the step that completes the growth.
    virtual bool advance(float dt);

    const math::matrix4& result() const { return result_; }
    const math::matrix4& placement() const { return placement_; }
    bool grown() const { return grown_; }

protected:
    void begin(const math::float3& position, const math::float3& direction, const math::float3& scale,
               float grow_duration);
    // Stage 1: a uniform scale from 0.001 to 1 over the grow duration.
    void update_growth();

    math::matrix4 result_ = math::matrix4::identity();
    math::matrix4 placement_ = math::matrix4::identity();
    math::matrix4 scale_ = math::matrix4::identity();
    float elapsed_ = 0.0f;
    float grow_duration_ = 0.0f;
    bool grown_ = false;
};

}  // namespace zel::graphics::procedural
