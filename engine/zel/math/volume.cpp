#include "engine/zel/math/volume.hpp"

#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::math {

volume::~volume() = default;

void volume::set_local_to_reference(const matrix4& m) {
    local_to_reference = m;
    const auto inverted = inverse(m);
    if (!inverted) matrix_not_invertible::raise("volume local_to_reference not invertible");
    reference_to_local = *inverted;
    invalidate();
}

plane transform_local_plane(const plane& local, const matrix4& inv) {
    // The plane as a homogeneous row vector h (h·(l, 1) = 0 on the plane);
    // a reference point r has local point inv·r, so h·inv is the plane in
    // reference space.
    const float h[4] = {local.a, local.b, local.c, -local.d};
    std::array<float, 4> t{};
    for (int j = 0; j < 4; ++j) t[j] = h[0] * inv[0][j] + h[1] * inv[1][j] + h[2] * inv[2][j] + h[3] * inv[3][j];
    return plane_from_homogeneous(t);
}

}  // namespace zel::math
