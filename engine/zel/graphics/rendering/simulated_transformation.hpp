#pragma once
// The base of transformations whose matrix a simulation writes (boids,
// procedural growth, crystal backbones): time dependent, never the
// identity, never taken from a cache keyed by time.
#include "engine/zel/graphics/rendering/transformation.hpp"

namespace zel::graphics::rendering {

class simulated_transformation : public transformation {
public:
    bool is_time_dependent() const override { return true; }
    bool is_identity() const override { return false; }
    bool is_simulated() const override { return true; }
    observable<transformation_state_changed>& state_observable() override { return state_; }

private:
    basic_observable<transformation_state_changed> state_;
};

}  // namespace zel::graphics::rendering
