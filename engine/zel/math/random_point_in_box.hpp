#pragma once
// Seeds particle positions: the same seed gives the same points in every run.
#include <random>

#include "engine/zel/math/float3.hpp"

namespace zel::math {

// Three draws, for z, then y, then x; each component is
// low + u * (high - low) with u = float(draw) * 2^-32.
float3 random_point_in_box(std::mt19937& engine, const float3& low, const float3& high);

}  // namespace zel::math
