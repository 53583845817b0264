#pragma once
// Rotations of the scene store's transformations.
namespace zel::math {

struct quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// Scales q to unit length in place and returns a copy; a zero (or NaN)
// length leaves q unchanged.
quaternion normalize(quaternion& q);

}  // namespace zel::math
