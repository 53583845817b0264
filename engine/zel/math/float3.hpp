#pragma once
// Three floats, as bounding volumes and meshes store positions and axes.
#include <cmath>

namespace zel::math {

struct float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    friend constexpr float3 operator+(float3 a, float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr float3 operator*(float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(float3 a, float3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

constexpr float dot(float3 a, float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(float3 v) { return std::sqrt(dot(v, v)); }

}  // namespace zel::math
