#pragma once
// Matrix and geometry helpers shared by the camera, light and culling code.
#include <array>
#include <initializer_list>
#include <vector>

#include "engine/zel/math/bounds.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::math {

// The product a·b: b applies first.
matrix4 multiply(const matrix4& a, const matrix4& b);
// The product of the factors in order: the last applies first.
matrix4 product(std::initializer_list<matrix4> factors);
// diag(x, y, z, w).
matrix4 diagonal_matrix(float x, float y, float z, float w);
// The identity moved by (x, y, z).
matrix4 translation_matrix(float x, float y, float z);

// The plane (qx, qy, qz, −qw) / |(qx, qy, qz)| of a homogeneous vector q, so
// that a point r is on its positive side when q·(r, 1) ≥ 0.
plane plane_from_homogeneous(const std::array<float, 4>& q);

// Carries a plane given in local space into the reference space, whose
// reference-to-local matrix is `inverse_of_local_to_reference`.
plane transform_local_plane(const plane& local, const matrix4& inverse_of_local_to_reference);
// The same for each plane of `local`, into `reference` (resized to match).
void transform_local_planes(const std::vector<plane>& local, const matrix4& inverse_of_local_to_reference,
                            std::vector<plane>& reference);

// Row i of m.
std::array<float, 4> row(const matrix4& m, int i);

// Clip planes for shaders: the normal points out of the clip volume, so a
// point p is inside when n·p ≤ d.
plane left_clip_plane(const matrix4& m);
plane right_clip_plane(const matrix4& m);
plane top_clip_plane(const matrix4& m);
plane bottom_clip_plane(const matrix4& m);

// The four side planes of a projection's frustum as (nx, ny, nz, d) with the
// normal pointing out of the frustum: the same planes as the clip planes
// above, in the four-float form the view constants and light code store.
// A degenerate row pair (zero normal) is not guarded against.
vector<float, 4> left_frustum_plane(const matrix4& projection);
vector<float, 4> right_frustum_plane(const matrix4& projection);
vector<float, 4> bottom_frustum_plane(const matrix4& projection);
vector<float, 4> top_frustum_plane(const matrix4& projection);

// Axis-aligned bounds of the near face of a frustum, from its clip-to-local
// matrix.
box near_plane_bounds(const matrix4& clip_to_local, bool zero_to_one_depth);

// The box around the clip rectangle at depth 0 (zero-to-one depth) or -1,
// carried by an inverse projection: centre x, y, z, then half extents x, y, z.
std::array<float, 6> clip_plane_box(const matrix4& inverse_projection, bool zero_to_one_depth);

// Widens `bounds` by the projected corners of b, each pulled in front of the
// plane z = −near of a view space looking along −z. The caller initialises
// the rectangle.
void projected_box_bounds(const box& b, rectangle& bounds, const matrix4& local_to_clip, float near);

// The four-dimensional cross product: the vector orthogonal to a, b and c
// whose components are the signed 3x3 minors of the matrix with rows a, b, c,
// so that cross(a, b, c)·d is the determinant of the rows a, b, c, d and
// cross(e0, e1, e2) = e3.
vector<float, 4> cross(const vector<float, 4>& a, const vector<float, 4>& b, const vector<float, 4>& c);

// A 3x3 matrix in the padded layout shaders and SIMD code read: nine values in
// row order, each row followed by 0.
matrix<float, 3, 4> padded_matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                                   float m21, float m22);

// Splits a 3x4 affine matrix (fourth column the translation) into its padded
// 3x3 part, rows 0 to 2 each followed by 0, and the translation as row 3,
// (tx, ty, tz, 0).
matrix4 split_affine(const matrix<float, 3, 4>& affine);

// Zeroes every element smaller in magnitude than the float epsilon.
void flush_tiny_elements(matrix4& m);

}  // namespace zel::math
