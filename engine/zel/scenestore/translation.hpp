#pragma once
// Moves by `amount` ("TRAN").
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/amount_transformation.hpp"

namespace zel::scenestore {

class translation : public amount_transformation<math::vector<float, 3>> {
public:
    math::matrix4 evaluate(float time) const override;
    // Adds the amount to the translation column and touches nothing else:
    // the product itself for matrices whose row 3 is (0, 0, 0, 1).
    void multiply_left(math::matrix4& m, float time) const override;
};

}  // namespace zel::scenestore
