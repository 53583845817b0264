#pragma once
// Scales along the axes by `amount` ("SCAL"). Factors smaller in magnitude
// than 0.0001 are raised to 0.0001 with their sign, so the matrix stays
// invertible.
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/amount_transformation.hpp"

namespace zel::scenestore {

class scaling : public amount_transformation<math::vector<float, 3>> {
public:
    math::matrix4 evaluate(float time) const override;

    // The factors as evaluation uses them.
    static math::vector<float, 3> clamped(const math::vector<float, 3>& factors);
    // diagonal (x, y, z, 1).
    static math::matrix4 diagonal(const math::vector<float, 3>& factors);
};

}  // namespace zel::scenestore
