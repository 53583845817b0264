#include "engine/zel/scenestore/translation.hpp"

namespace zel::scenestore {

math::matrix4 translation::evaluate(float time) const {
    const math::vector<float, 3> v = amount.value(time);
    math::matrix4 m = math::matrix4::identity();
    for (int r = 0; r < 3; ++r) m[r][3] = v[r];
    return m;
}

void translation::multiply_left(math::matrix4& m, float time) const {
    const math::vector<float, 3> v = amount.value(time);
    for (int r = 0; r < 3; ++r) m[r][3] += v[r];
}

}  // namespace zel::scenestore
