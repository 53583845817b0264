#include "engine/zel/math/matrix_not_invertible.hpp"

#include "engine/zel/math/inverse.hpp"

namespace zel::math {

matrix_not_invertible::matrix_not_invertible(const char* message) {
    set_message(message ? message : "Anonymous matrix not invertible");
}

void matrix_not_invertible::raise(const char* message) { throw matrix_not_invertible(message); }

matrix4 inverse_or_raise(const matrix4& m, const char* message) {
    const auto inverse = math::inverse(m);
    if (!inverse) matrix_not_invertible::raise(message);
    return *inverse;
}

}  // namespace zel::math
