#pragma once
#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::math {

class matrix_not_invertible : public exceptions::contextual_exception {
public:
    // A null message reads "Anonymous matrix not invertible".
    explicit matrix_not_invertible(const char* message = nullptr);
    [[noreturn]] static void raise(const char* message);
};

}  // namespace zel::math
