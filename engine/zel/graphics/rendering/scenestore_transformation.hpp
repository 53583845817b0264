#pragma once
// An item's authored animation from the scene store. The source's matrix is
// cached and evaluated again only when an animated source is asked for
// another time; a transformation without a source contributes nothing.
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::graphics::rendering {

// A scene-store transformation with its last evaluation: what both
// transformations that play a scene-store animation keep.
class cached_scenestore_source {
public:
    explicit cached_scenestore_source(const std::shared_ptr<scenestore::transformation>& source)
        : source_(source), animated_(source && source->is_animated()) {}

    // The cached matrix at `time`, evaluated again only when none is held or
    // an animated source is asked for another time (a NaN counts as the
    // same); without a source, the identity flag.
    void evaluate(float time, transformation_matrix& m);

    const std::shared_ptr<scenestore::transformation>& source() const { return source_; }
    bool animated() const { return animated_; }

private:
    std::shared_ptr<scenestore::transformation> source_;
    bool animated_;
    float cached_time_ = 0.0f;
    bool valid_ = false;
    math::matrix4 cached_matrix_ = math::matrix4::identity();
};

class scenestore_transformation : public transformation {
public:
    explicit scenestore_transformation(const std::shared_ptr<scenestore::transformation>& source) : source_(source) {}

    void evaluate(float time, transformation_matrix& m) override { source_.evaluate(time, m); }
    bool is_time_dependent() const override { return source_.animated(); }
    bool is_identity() const override { return !source_.source(); }
    bool is_simulated() const override { return false; }
    observable<transformation_state_changed>& state_observable() override { return state_; }
    std::shared_ptr<transformation> clone() const override;

private:
    cached_scenestore_source source_;
    basic_observable<transformation_state_changed> state_;
};

}  // namespace zel::graphics::rendering
