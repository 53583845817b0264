#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"

namespace zel::graphics::rendering {

scenestore_transformation::scenestore_transformation(const std::shared_ptr<scenestore::transformation>& source)
    : source_(source), animated_(source && source->is_animated()) {}

void evaluate_cached_source(const scenestore::transformation& source, bool animated, float time, bool& valid,
                            float& cached_time, math::matrix4& cached_matrix) {
    const bool other_time = time < cached_time || cached_time < time;
    if (!valid || (animated && other_time)) {
        cached_matrix = source.evaluate(time);
        cached_time = time;
        valid = true;
    }
}

void scenestore_transformation::evaluate(float time, transformation_matrix& m) {
    if (!source_) {
        m.is_identity = true;
        return;
    }
    evaluate_cached_source(*source_, animated_, time, valid_, cached_time_, cached_matrix_);
    m.matrix = cached_matrix_;
}

std::shared_ptr<transformation> scenestore_transformation::clone() const {
    return std::make_shared<scenestore_transformation>(source_);
}

}  // namespace zel::graphics::rendering
