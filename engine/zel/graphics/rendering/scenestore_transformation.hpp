#pragma once
// An item's authored animation from the scene store. The source's matrix is
// cached and evaluated again only when an animated source is asked for
// another time; a transformation without a source contributes nothing.
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::graphics::rendering {

class scenestore_transformation : public transformation {
public:
    explicit scenestore_transformation(const std::shared_ptr<scenestore::transformation>& source);

    void evaluate(float time, transformation_matrix& m) override;
    bool is_time_dependent() const override { return animated_; }
    bool is_identity() const override { return !source_; }
    bool is_simulated() const override { return false; }
    observable<transformation_state_changed>& state_observable() override { return state_; }
    std::shared_ptr<transformation> clone() const override;

private:
    std::shared_ptr<scenestore::transformation> source_;
    bool animated_;
    float cached_time_ = 0.0f;
    bool valid_ = false;
    math::matrix4 cached_matrix_ = math::matrix4::identity();
    basic_observable<transformation_state_changed> state_;
};

// The evaluation both scene-store-driven transformations share: the cached
// source matrix at `time`, re-evaluated only when invalid or when an
// animated source is asked for another time (a NaN counts as the same).
void evaluate_cached_source(const scenestore::transformation& source, bool animated, float time, bool& valid,
                            float& cached_time, math::matrix4& cached_matrix);

}  // namespace zel::graphics::rendering
