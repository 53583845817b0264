#pragma once
// Three floats, as bounding volumes and meshes store positions and axes.
#include <cmath>

namespace zel::math {

struct float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    friend constexpr float3 operator+(float3 a, float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr float3 operator-(float3 a, float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr float3 operator-(float3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr float3 operator*(float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(float3 a, float3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

constexpr float dot(float3 a, float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(float3 v) { return std::sqrt(dot(v, v)); }
constexpr float3 cross(float3 a, float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// v scaled to unit length; a zero vector stays as it is.
inline float3 normalize_nonzero(float3 v) {
    const float l = length(v);
    return l != 0.0f ? float3{v.x / l, v.y / l, v.z / l} : v;
}

}  // namespace zel::math
