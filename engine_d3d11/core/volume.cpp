#include "engine_d3d11/core/volume.hpp"

#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::math::inline d3d11 {

volume::~volume() = default;

void volume::set_local_to_reference(const matrix4& m) {
    const auto inverted = inverse(m);
    if (!inverted) matrix_not_invertible::raise("volume local_to_reference not invertible");
    local_to_reference = m;
    reference_to_local = *inverted;
    invalidate_planes();
}

}  // namespace zel::math::d3d11
