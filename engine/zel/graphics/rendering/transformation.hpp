#pragma once
// A local placement over time: one level of an item's transformation chain
// (authored animation, physics body, boid, procedural motion, free camera).
#include <memory>

#include "engine/zel/math/matrix.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics::rendering {

// What a transformation evaluates into. A transformation with nothing to
// apply sets `is_identity` instead of writing the matrix.
struct transformation_matrix {
    math::matrix4 matrix = math::matrix4::identity();
    bool is_identity = false;
};

// A link of a chain got another transformation, or was relinked; true when
// the new transformation is time dependent.
struct transformation_chain_modified {
    bool time_dependent = false;
};

// A coordinate frame was re-evaluated or changed.
struct coordinate_frame_changed {};

// The simulation state behind a transformation changed.
struct transformation_state_changed {};

class transformation {
public:
    virtual ~transformation() = default;
    // Writes the local matrix at the time into m, or sets its identity flag.
    // The caller hands in the identity with the flag false.
    virtual void evaluate(float time, transformation_matrix& m) = 0;
    // The matrix can differ between two times.
    virtual bool is_time_dependent() const = 0;
    // The transformation never contributes a matrix.
    virtual bool is_identity() const = 0;
    // The matrix follows a simulation state, not the time alone, so it is
    // never taken from a cache keyed by time.
    virtual bool is_simulated() const = 0;
    virtual observable<transformation_state_changed>& state_observable() = 0;
    // A new transformation of the same kind over the same source.
    virtual std::shared_ptr<transformation> clone() const = 0;
};

}  // namespace zel::graphics::rendering
