#pragma once
// Plain bounding shapes and planes as the culling and camera code pass them
// around, with the extent of each shape along a plane normal.
#include "engine/zel/math/abs_mask.hpp"
#include "engine/zel/math/float3.hpp"

namespace zel::math {

// (a, b, c) is the normal; a point p lies on the plane when n·p = d, and its
// signed distance is n·p − d.
struct plane {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 0.0f;

    float3 normal() const { return {a, b, c}; }
    float distance(float3 p) const { return dot(normal(), p) - d; }
    friend constexpr bool operator==(const plane&, const plane&) = default;
};

struct oriented_box {
    float3 centre;
    float3 u, v, w;  // half-axis vectors
};

struct box {
    float3 centre;
    float3 half_extents;
};

struct sphere {
    float3 centre;
    float radius = 0.0f;
};

// Minimum x, minimum y, maximum x, maximum y.
struct rectangle {
    float min_x = 0.0f, min_y = 0.0f, max_x = 0.0f, max_y = 0.0f;
};

// How far each shape reaches from its centre along the normal n.
inline float extent_along(const oriented_box& b, float3 n) {
    return masked_abs(dot(n, b.u)) + masked_abs(dot(n, b.v)) + masked_abs(dot(n, b.w));
}
inline float extent_along(const box& b, float3 n) {
    return masked_abs(n.x) * b.half_extents.x + masked_abs(n.y) * b.half_extents.y + masked_abs(n.z) * b.half_extents.z;
}
inline float extent_along(const sphere& s, float3) { return s.radius; }

// True when the bound lies wholly on the outer side of some plane of
// [first, last): its centre's distance exceeds its extent along the normal.
// A NaN distance never counts as beyond.
template <class Bound>
bool beyond_some_plane(const plane* first, const plane* last, const Bound& b) {
    for (; first != last; ++first)
        if (first->distance(b.centre) > extent_along(b, first->normal())) return true;
    return false;
}

}  // namespace zel::math
