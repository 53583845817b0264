#include "engine/zel/scenestore/rotation.hpp"

#include <cmath>

#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::scenestore {

math::matrix4 rotation::evaluate(float time) const {
    const math::vector<float, 3> a = amount.value(time);
    const float s0 = std::sin(a[0]), c0 = std::cos(a[0]);
    const float s1 = std::sin(a[1]), c1 = std::cos(a[1]);
    const float s2 = std::sin(a[2]), c2 = std::cos(a[2]);
    math::matrix4 rx = math::matrix4::identity();
    rx[1][1] = c0;
    rx[1][2] = -s0;
    rx[2][1] = s0;
    rx[2][2] = c0;
    math::matrix4 ry = math::matrix4::identity();
    ry[0][0] = c1;
    ry[0][2] = s1;
    ry[2][0] = -s1;
    ry[2][2] = c1;
    math::matrix4 rz = math::matrix4::identity();
    rz[0][0] = c2;
    rz[0][1] = -s2;
    rz[1][0] = s2;
    rz[1][1] = c2;
    return math::multiply(math::multiply(rz, ry), rx);
}

std::shared_ptr<transformation> rotation::simplified(const std::shared_ptr<transformation>& self) {
    if (amount.source()->is_constant() && amount.value(0.0f) == math::vector<float, 3>{}) return nullptr;
    return self;
}

}  // namespace zel::scenestore
