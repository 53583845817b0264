#pragma once
// Bounding spheres of scene items: the merge of two spheres and an item's
// sphere over its geometries and child items.
#include <array>
#include <vector>

namespace zel::inline d3d11::player {

struct bounding_sphere {
    std::array<float, 3> centre{};
    float radius = 0;
};

// The smallest sphere holding both along the line of their centres: A when
// it holds B, B when B holds A, else the sphere spanning both.
bounding_sphere merge_bounding_spheres(const bounding_sphere& a, const bounding_sphere& b);

// What an item's sphere is made of: the spheres of its geometries and its
// child items (not owned).
struct item_bounds {
    std::vector<bounding_sphere> geometries;
    std::vector<const item_bounds*> children;
};

// Merges every geometry's sphere into `sphere` (copying while its radius is
// still 0), then recurses into the children.
void item_bounding_sphere(const item_bounds& item, bounding_sphere& sphere);

}  // namespace zel::d3d11::player
