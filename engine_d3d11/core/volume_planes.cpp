#include "engine_d3d11/core/volume_planes.hpp"

#include <array>
#include <cmath>

#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::math::inline d3d11 {
namespace {

// The plane whose normal is −q.xyz and whose offset is q.w.
plane outward(const std::array<float, 4>& q) { return {-q[0], -q[1], -q[2], q[3]}; }

std::array<float, 4> combine(const matrix4& m, int a, int b, float sign) {
    const auto ra = row(m, a), rb = row(m, b);
    return {ra[0] + sign * rb[0], ra[1] + sign * rb[1], ra[2] + sign * rb[2], ra[3] + sign * rb[3]};
}

}  // namespace

plane left_plane(const matrix4& m) { return outward(combine(m, 0, 3, 1.0f)); }
plane right_plane(const matrix4& m) { return outward(combine(m, 3, 0, -1.0f)); }
plane bottom_plane(const matrix4& m) { return outward(combine(m, 1, 3, 1.0f)); }
plane top_plane(const matrix4& m) { return outward(combine(m, 3, 1, -1.0f)); }
plane far_plane(const matrix4& m) { return outward(combine(m, 3, 2, -1.0f)); }

plane normalized_far_plane(const matrix4& m) {
    const plane p = far_plane(m);
    const float k = 1.0f / std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    return {p.a * k, p.b * k, p.c * k, p.d * k};
}

// Both are the engine core's own, with this tree's names.
void merge_projected_box(const box& b, rectangle& r, const matrix4& m, float near) {
    projected_box_bounds(b, r, m, near);
}

box projected_bounds(const matrix4& m) { return near_plane_bounds(m, true); }

}  // namespace zel::math::d3d11
