#pragma once
// Rotates by three angles in radians ("ROTA"): about the first axis first,
// then the second, then the third (Rz x Ry x Rx).
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/amount_transformation.hpp"

namespace zel::scenestore {

class rotation : public amount_transformation<math::vector<float, 3>> {
public:
    math::matrix4 evaluate(float time) const override;
    // Empty for a constant (0, 0, 0).
    std::shared_ptr<transformation> simplified(const std::shared_ptr<transformation>& self) override;
};

}  // namespace zel::scenestore
