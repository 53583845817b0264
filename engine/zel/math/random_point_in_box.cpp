#include "engine/zel/math/random_point_in_box.hpp"

namespace zel::math {

float3 random_point_in_box(std::mt19937& engine, const float3& low, const float3& high) {
    constexpr float scale = 0x1p-32f;
    // Sequenced explicitly: the order of the draws is part of the result.
    const float uz = static_cast<float>(engine()) * scale;
    const float uy = static_cast<float>(engine()) * scale;
    const float ux = static_cast<float>(engine()) * scale;
    return {low.x + ux * (high.x - low.x), low.y + uy * (high.y - low.y), low.z + uz * (high.z - low.z)};
}

}  // namespace zel::math
