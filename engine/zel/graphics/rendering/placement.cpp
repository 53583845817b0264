#include "engine/zel/graphics/rendering/placement.hpp"

#include <cmath>

#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr math::float3 up{0.0f, 1.0f, 0.0f};

void set_position(math::matrix4& m, math::float3 p) {
    m[0][3] = p.x;
    m[1][3] = p.y;
    m[2][3] = p.z;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

}  // namespace

void axis_angle_rotation(math::matrix4& m, float angle, math::float3 axis) {
    const math::float3 v = math::normalize_nonzero(axis);
    const float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    const float x = v.x, y = v.y, z = v.z;
    m = math::matrix4{};
    m[0][0] = x * x * t + c;
    m[0][1] = x * y * t - z * s;
    m[0][2] = x * z * t + y * s;
    m[1][0] = x * y * t + z * s;
    m[1][1] = y * y * t + c;
    m[1][2] = y * z * t - x * s;
    m[2][0] = x * z * t - y * s;
    m[2][1] = y * z * t + x * s;
    m[2][2] = z * z * t + c;
    m[3][3] = 1.0f;
}

math::matrix4 up_axis_rotation(math::float3 direction) {
    if (direction == up) return math::matrix4::identity();
    const math::float3 axis = math::cross(up, direction);
    const float along = math::dot(direction, up);
    // Parallel to the up axis: the rotation axis is undefined. Straight
    // down is a half turn (about x); an axis of zero would give −I, a
    // reflection that turns geometry inside out.
    if (axis == math::float3{} && along < 0.0f) {
        math::matrix4 half_turn = math::matrix4::identity();
        half_turn[1][1] = -1.0f;
        half_turn[2][2] = -1.0f;
        return half_turn;
    }
    math::matrix4 r;
    axis_angle_rotation(r, std::acos(along), axis);
    return r;
}

void make_placement(math::matrix4& m, math::float3 direction, math::float3 position) {
    m = math::dot(direction, direction) == 0.0f ? math::matrix4::identity() : up_axis_rotation(direction);
    set_position(m, position);
}

math::matrix4 scale_matrix(math::float3 scale) {
    math::matrix4 s;
    s[0][0] = scale.x;
    s[1][1] = scale.y;
    s[2][2] = scale.z;
    s[3][3] = 1.0f;
    return s;
}

void make_scaled_placement(math::matrix4& m, math::float3 direction, math::float3 position, math::float3 scale) {
    m = math::multiply(scale_matrix(scale), up_axis_rotation(direction));
    set_position(m, position);
}

void make_backbone_placement(math::matrix4& m, math::float3 direction, math::float3 origin, math::float3 scale) {
    m = math::multiply(up_axis_rotation(direction), scale_matrix(scale));
    set_position(m, origin);
}

}  // namespace zel::graphics::rendering
