#pragma once
// A shard replaying a scene-store animation on a clock of its own: the
// owning system sets `local_time` every step (its clock minus the shard's
// `start_time`), and the time the frame passes is ignored.
#include <memory>

#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"

namespace zel::graphics::procedural {

class procedural_shard_transformation : public rendering::transformation {
public:
    explicit procedural_shard_transformation(const std::shared_ptr<scenestore::transformation>& source)
        : source_(source) {}

    // At `local_time`, whatever the frame's time.
    void evaluate(float, rendering::transformation_matrix& m) override { source_.evaluate(local_time, m); }
    bool is_time_dependent() const override { return source_.animated(); }
    bool is_identity() const override { return !source_.source(); }
    bool is_simulated() const override { return true; }
    observable<rendering::transformation_state_changed>& state_observable() override { return state_; }
    std::shared_ptr<rendering::transformation> clone() const override;

    float local_time = 0.0f;
    float start_time = 0.0f;

private:
    rendering::cached_scenestore_source source_;
    basic_observable<rendering::transformation_state_changed> state_;
};

}  // namespace zel::graphics::procedural
