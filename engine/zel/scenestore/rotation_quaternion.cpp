#include "engine/zel/scenestore/rotation_quaternion.hpp"

#include "engine/zel/math/quaternion.hpp"

namespace zel::scenestore {

math::matrix4 rotation_quaternion::evaluate(float time) const {
    const math::vector<float, 4> v = amount.value(time);
    math::quaternion q{v[0], v[1], v[2], v[3]};
    math::normalize(q);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    math::matrix4 m = math::matrix4::identity();
    m[0][0] = xx - yy - zz + ww;
    m[1][1] = yy - xx - zz + ww;
    m[2][2] = zz - xx - yy + ww;
    m[0][1] = 2.0f * (x * y - w * z);
    m[1][0] = 2.0f * (x * y + w * z);
    m[0][2] = 2.0f * (x * z + w * y);
    m[2][0] = 2.0f * (x * z - w * y);
    m[1][2] = 2.0f * (y * z - w * x);
    m[2][1] = 2.0f * (y * z + w * x);
    return m;
}

std::shared_ptr<transformation> rotation_quaternion::simplified(const std::shared_ptr<transformation>& self) {
    if (amount.source()->is_constant() && amount.value(0.0f) == math::vector<float, 4>{{0.0f, 0.0f, 0.0f, 1.0f}})
        return nullptr;
    return self;
}

}  // namespace zel::scenestore
