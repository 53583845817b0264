#include "engine_d3d11/player/bounding_sphere.hpp"

#include <cmath>

namespace zel::inline d3d11::player {

bounding_sphere merge_bounding_spheres(const bounding_sphere& a, const bounding_sphere& b) {
    const float ex = b.centre[0] - a.centre[0];
    const float ey = b.centre[1] - a.centre[1];
    const float ez = b.centre[2] - a.centre[2];
    const float d = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (a.radius >= b.radius + d) return a;
    // Reached only with d > 0: equal centres fall into the case above or
    // the one below.
    if (b.radius < a.radius + d) {
        const float t = ((b.radius - a.radius) / d + 1.0f) * 0.5f;
        bounding_sphere merged;
        merged.centre = {a.centre[0] + ex * t, a.centre[1] + ey * t, a.centre[2] + ez * t};
        merged.radius = (a.radius + d + b.radius) * 0.5f;
        return merged;
    }
    return b;
}

void item_bounding_sphere(const item_bounds& item, bounding_sphere& sphere) {
    for (const bounding_sphere& geometry : item.geometries)
        sphere = sphere.radius == 0 ? geometry : merge_bounding_spheres(sphere, geometry);
    for (const item_bounds* child : item.children)
        if (child) item_bounding_sphere(*child, sphere);
}

}  // namespace zel::d3d11::player
