#pragma once
#include <optional>

#include "engine/zel/math/matrix.hpp"

namespace zel::math {

// The inverse of m, or nothing when m is singular (a zero determinant, or an
// inverse that does not fit in floats).
std::optional<matrix4> inverse(const matrix4& m);

}  // namespace zel::math
