#pragma once
// A shard replaying a scene-store animation on a clock of its own: the
// owning system sets `local_time` every step (its clock minus the shard's
// `start_time`), and the time the frame passes is ignored.
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::graphics::procedural {

class procedural_shard_transformation : public rendering::transformation {
public:
    explicit procedural_shard_transformation(const std::shared_ptr<scenestore::transformation>& source);

    void evaluate(float time, rendering::transformation_matrix& m) override;
    bool is_time_dependent() const override { return animated_; }
    bool is_identity() const override { return !source_; }
    bool is_simulated() const override { return true; }
    observable<rendering::transformation_state_changed>& state_observable() override { return state_; }
    std::shared_ptr<rendering::transformation> clone() const override;

    float local_time = 0.0f;
    float start_time = 0.0f;

private:
    std::shared_ptr<scenestore::transformation> source_;
    bool animated_;
    float cached_time_ = 0.0f;
    bool valid_ = false;
    math::matrix4 cached_matrix_ = math::matrix4::identity();
    basic_observable<rendering::transformation_state_changed> state_;
};

}  // namespace zel::graphics::procedural
