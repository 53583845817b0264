#include "engine/zel/graphics/procedural/procedural_shard_transformation.hpp"

#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"

namespace zel::graphics::procedural {

procedural_shard_transformation::procedural_shard_transformation(
    const std::shared_ptr<scenestore::transformation>& source)
    : source_(source), animated_(source && source->is_animated()) {}

void procedural_shard_transformation::evaluate(float, rendering::transformation_matrix& m) {
    if (!source_) {
        m.is_identity = true;
        return;
    }
    rendering::evaluate_cached_source(*source_, animated_, local_time, valid_, cached_time_, cached_matrix_);
    m.matrix = cached_matrix_;
}

std::shared_ptr<rendering::transformation> procedural_shard_transformation::clone() const {
    return std::make_shared<procedural_shard_transformation>(source_);
}

}  // namespace zel::graphics::procedural
