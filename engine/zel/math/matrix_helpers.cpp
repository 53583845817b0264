#include "engine/zel/math/matrix_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zel::math {

namespace {

std::array<float, 4> add(const std::array<float, 4>& a, const std::array<float, 4>& b, float sign) {
    return {a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
}

plane outward(const std::array<float, 4>& q) {
    const plane p = plane_from_homogeneous(q);
    return {-p.a, -p.b, -p.c, -p.d};
}

std::array<float, 4> transform(const matrix4& m, const std::array<float, 4>& p) {
    std::array<float, 4> r{};
    for (int i = 0; i < 4; ++i) r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] * p[3];
    return r;
}

}  // namespace

matrix4 multiply(const matrix4& a, const matrix4& b) {
    matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    return r;
}

matrix4 product(std::initializer_list<matrix4> factors) {
    matrix4 result = matrix4::identity();
    for (const matrix4& m : factors) result = multiply(result, m);
    return result;
}

matrix4 diagonal_matrix(float x, float y, float z, float w) {
    matrix4 m;
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    m[3][3] = w;
    return m;
}

matrix4 translation_matrix(float x, float y, float z) {
    matrix4 m = matrix4::identity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

plane plane_from_homogeneous(const std::array<float, 4>& q) {
    const float k = 1.0f / length(float3{q[0], q[1], q[2]});
    return {q[0] * k, q[1] * k, q[2] * k, -q[3] * k};
}

plane transform_local_plane(const plane& local, const matrix4& inv) {
    // The plane as a homogeneous row vector h (h·(l, 1) = 0 on the plane);
    // a reference point r has local point inv·r, so h·inv is the plane in
    // reference space.
    const float h[4] = {local.a, local.b, local.c, -local.d};
    std::array<float, 4> t{};
    for (int j = 0; j < 4; ++j) t[j] = h[0] * inv[0][j] + h[1] * inv[1][j] + h[2] * inv[2][j] + h[3] * inv[3][j];
    return plane_from_homogeneous(t);
}

void transform_local_planes(const std::vector<plane>& local, const matrix4& inv, std::vector<plane>& reference) {
    reference.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) reference[i] = transform_local_plane(local[i], inv);
}

std::array<float, 4> row(const matrix4& m, int i) { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }

plane left_clip_plane(const matrix4& m) { return outward(add(row(m, 3), row(m, 0), 1.0f)); }
plane right_clip_plane(const matrix4& m) { return outward(add(row(m, 3), row(m, 0), -1.0f)); }
plane top_clip_plane(const matrix4& m) { return outward(add(row(m, 3), row(m, 1), -1.0f)); }
plane bottom_clip_plane(const matrix4& m) { return outward(add(row(m, 3), row(m, 1), 1.0f)); }

namespace {
vector<float, 4> as_vector(const plane& p) { return {{p.a, p.b, p.c, p.d}}; }
}  // namespace

vector<float, 4> left_frustum_plane(const matrix4& m) { return as_vector(left_clip_plane(m)); }
vector<float, 4> right_frustum_plane(const matrix4& m) { return as_vector(right_clip_plane(m)); }
vector<float, 4> bottom_frustum_plane(const matrix4& m) { return as_vector(bottom_clip_plane(m)); }
vector<float, 4> top_frustum_plane(const matrix4& m) { return as_vector(top_clip_plane(m)); }

std::array<float, 6> clip_plane_box(const matrix4& inverse_projection, bool zero_to_one_depth) {
    const box b = near_plane_bounds(inverse_projection, zero_to_one_depth);
    return {b.centre.x, b.centre.y, b.centre.z, b.half_extents.x, b.half_extents.y, b.half_extents.z};
}

box near_plane_bounds(const matrix4& clip_to_local, bool zero_to_one_depth) {
    const float z0 = zero_to_one_depth ? 0.0f : -1.0f;
    float3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float3 hi{-lo.x, -lo.y, -lo.z};
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f}) {
            const auto p = transform(clip_to_local, {x, y, z0, 1.0f});
            const float3 q{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
    return {(lo + hi) * 0.5f, float3{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z} * 0.5f};
}

void projected_box_bounds(const box& b, rectangle& bounds, const matrix4& local_to_clip, float near) {
    for (float sz : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f}) {
                const std::array<float, 4> corner{b.centre.x + sx * b.half_extents.x,
                                                  b.centre.y + sy * b.half_extents.y,
                                                  std::min(b.centre.z + sz * b.half_extents.z, -near), 1.0f};
                const auto p = transform(local_to_clip, corner);
                const float x = p[0] / p[3], y = p[1] / p[3];
                bounds.min_x = std::min(bounds.min_x, x);
                bounds.min_y = std::min(bounds.min_y, y);
                bounds.max_x = std::max(bounds.max_x, x);
                bounds.max_y = std::max(bounds.max_y, y);
            }
}

void flush_tiny_elements(matrix4& m) {
    for (auto& r : m.elements)
        for (float& e : r)
            if (std::fabs(e) < std::numeric_limits<float>::epsilon()) e = 0.0f;
}

vector<float, 4> cross(const vector<float, 4>& a, const vector<float, 4>& b, const vector<float, 4>& c) {
    // The minor of the rows a, b, c without column k, signed (-1)^(k+1).
    const auto minor = [&](int i, int j, int l) {
        return a[i] * (b[j] * c[l] - b[l] * c[j]) - a[j] * (b[i] * c[l] - b[l] * c[i]) +
               a[l] * (b[i] * c[j] - b[j] * c[i]);
    };
    return {-minor(1, 2, 3), minor(0, 2, 3), -minor(0, 1, 3), minor(0, 1, 2)};
}

matrix<float, 3, 4> padded_matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                                   float m21, float m22) {
    return {{{m00, m01, m02, 0.0f}, {m10, m11, m12, 0.0f}, {m20, m21, m22, 0.0f}}};
}

matrix4 split_affine(const matrix<float, 3, 4>& affine) {
    matrix4 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r[i][j] = affine[i][j];
        r[3][i] = affine[i][3];
    }
    return r;
}

}  // namespace zel::math
