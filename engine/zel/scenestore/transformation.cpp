#include "engine/zel/scenestore/transformation.hpp"

#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::scenestore {

void transformation::multiply_right(math::matrix4& m, float time) const { m = math::multiply(m, evaluate(time)); }

void transformation::multiply_left(math::matrix4& m, float time) const { m = math::multiply(evaluate(time), m); }

std::shared_ptr<transformation> transformation::simplified(const std::shared_ptr<transformation>& self) {
    return self;
}

}  // namespace zel::scenestore
