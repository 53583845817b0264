#include "engine/zel/math/quaternion.hpp"

#include <cmath>

namespace zel::math {

quaternion normalize(quaternion& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length != 0.0f && !std::isnan(length)) {
        const float r = 1.0f / length;
        q.x *= r;
        q.y *= r;
        q.z *= r;
        q.w *= r;
    }
    return q;
}

}  // namespace zel::math
