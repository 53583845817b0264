#include "engine/zel/graphics/procedural/procedural_shard_transformation.hpp"

namespace zel::graphics::procedural {

std::shared_ptr<rendering::transformation> procedural_shard_transformation::clone() const {
    return std::make_shared<procedural_shard_transformation>(source_.source());
}

}  // namespace zel::graphics::procedural
