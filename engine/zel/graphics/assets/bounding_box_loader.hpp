#pragma once
// Reads the edge length of a cube for the light builder: an implicit
// geometry of type "cube" (exactly) gives its "edge_length" parameter at
// time 0; every other geometry leaves the length at 1.
#include "engine/zel/scenestore/geometry.hpp"

namespace zel::graphics::assets {

class bounding_box_loader final : public scenestore::geometry_visitor {
public:
    // A "cube" without "edge_length" throws parameter_not_found_exception.
    void visit_shape(scenestore::implicit_geometry& geometry) override;

    float edge_length = 1.0f;
};

}  // namespace zel::graphics::assets
