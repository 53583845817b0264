#pragma once
// Placements of objects that point along a direction: the rotation taking
// the up axis (0, 1, 0) to the direction, with a position and a scale.
// Boids, crystals and procedural growth build their matrices with these.
#include "engine/zel/math/float3.hpp"
#include "engine/zel/math/matrix.hpp"

namespace zel::graphics::rendering {

// Rotation by `angle` radians about `axis` (normalised unless zero).
void axis_angle_rotation(math::matrix4& m, float angle, math::float3 axis);

// The rotation taking the up axis to `direction` (a unit vector). The up
// axis itself gives the identity; its opposite a half turn about x, so
// geometry is turned over instead of turned inside out.
math::matrix4 up_axis_rotation(math::float3 direction);

// Rotation, then translation to `position`; a zero direction means no
// rotation.
void make_placement(math::matrix4& m, math::float3 direction, math::float3 position);
// S × R: the scale acts along the world axes after the rotation.
void make_scaled_placement(math::matrix4& m, math::float3 direction, math::float3 position, math::float3 scale);
// R × S: the scale acts along the object's own axes before the rotation.
void make_backbone_placement(math::matrix4& m, math::float3 direction, math::float3 origin, math::float3 scale);

// diag(x, y, z, 1).
math::matrix4 scale_matrix(math::float3 scale);

}  // namespace zel::graphics::rendering
