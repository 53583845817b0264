#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"

namespace zel::graphics::rendering {

void cached_scenestore_source::evaluate(float time, transformation_matrix& m) {
    if (!source_) {
        m.is_identity = true;
        return;
    }
    const bool other_time = time < cached_time_ || cached_time_ < time;
    if (!valid_ || (animated_ && other_time)) {
        cached_matrix_ = source_->evaluate(time);
        cached_time_ = time;
        valid_ = true;
    }
    m.matrix = cached_matrix_;
}

std::shared_ptr<transformation> scenestore_transformation::clone() const {
    return std::make_shared<scenestore_transformation>(source_.source());
}

}  // namespace zel::graphics::rendering
