#include "engine/zel/scenestore/scaling.hpp"

#include <cmath>

namespace zel::scenestore {

math::vector<float, 3> scaling::clamped(const math::vector<float, 3>& factors) {
    constexpr float smallest = 0.0001f;
    math::vector<float, 3> out = factors;
    for (float& s : out.components)
        if (!(std::fabs(s) >= smallest)) s = s >= 0.0f ? smallest : -smallest;
    return out;
}

math::matrix4 scaling::diagonal(const math::vector<float, 3>& factors) {
    math::matrix4 m = math::matrix4::identity();
    for (int i = 0; i < 3; ++i) m[i][i] = factors[i];
    return m;
}

math::matrix4 scaling::evaluate(float time) const { return diagonal(clamped(amount.value(time))); }

}  // namespace zel::scenestore
