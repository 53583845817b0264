#include "engine/zel/math/volume.hpp"

#include "engine/zel/math/inverse.hpp"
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

}  // namespace zel::math
