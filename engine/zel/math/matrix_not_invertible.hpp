#pragma once
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/math/matrix.hpp"

namespace zel::math {

class matrix_not_invertible : public exceptions::contextual_exception {
public:
    // A null message reads "Anonymous matrix not invertible".
    explicit matrix_not_invertible(const char* message = nullptr);
    [[noreturn]] static void raise(const char* message);
};

// The inverse of m; raises matrix_not_invertible with the message when m is
// singular.
matrix4 inverse_or_raise(const matrix4& m, const char* message);

}  // namespace zel::math
