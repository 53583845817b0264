#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::math {

matrix_not_invertible::matrix_not_invertible(const char* message) {
    set_message(message ? message : "Anonymous matrix not invertible");
}

void matrix_not_invertible::raise(const char* message) { throw matrix_not_invertible(message); }

}  // namespace zel::math
