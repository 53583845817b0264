#pragma once
// The starting value of matrix shader constants.
#include "engine/zel/math/matrix.hpp"

namespace zel::math {

inline void set_identity(matrix4& m) { m = matrix4::identity(); }

}  // namespace zel::math
