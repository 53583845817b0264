#pragma once
// Single planes and projected extents derived from a 4x4 matrix M with rows
// m0..m3, for the shadow and light code. The planes point outward: a point
// inside the clip volume of M is at a signed distance of at most 0 from each.
// Except for normalized_far_plane they are not normalised.
#include "engine/zel/math/bounds.hpp"
#include "engine/zel/math/matrix.hpp"
namespace zel::math::inline d3d11 {

plane left_plane(const matrix4& m);    // from m0 + m3
plane right_plane(const matrix4& m);   // from m3 − m0
plane bottom_plane(const matrix4& m);  // from m1 + m3
plane top_plane(const matrix4& m);     // from m3 − m1
plane far_plane(const matrix4& m);     // from m3 − m2
// The far plane with all four components divided by the length of its normal.
plane normalized_far_plane(const matrix4& m);

// Widens r by the eight corners of b (each first pulled to z = −near when it
// lies in front of that plane), carried through m and divided by w. r is only
// widened; the caller starts it empty.
void merge_projected_box(const box& b, rectangle& r, const matrix4& m, float near);

// The axis-aligned box of the four corners (±1, ±1, 0) carried through m
// and divided by w.
box projected_bounds(const matrix4& m);

}  // namespace zel::math::d3d11
