#include "engine/zel/graphics/assets/bounding_box_loader.hpp"

#include "engine/zel/scenestore/implicit_geometry.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::graphics::assets {

void bounding_box_loader::visit_shape(scenestore::implicit_geometry& geometry) {
    if (geometry.type == "cube") edge_length = scenestore::float_parameter_value(geometry.parameters, "edge_length");
}

}  // namespace zel::graphics::assets
