#pragma once
// Rotates by a quaternion (x, y, z, w) ("RQTN"), normalised first; a zero
// quaternion is used as it is.
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/amount_transformation.hpp"

namespace zel::scenestore {

class rotation_quaternion : public amount_transformation<math::vector<float, 4>> {
public:
    math::matrix4 evaluate(float time) const override;
    // Empty for a constant (0, 0, 0, 1), compared before normalising.
    std::shared_ptr<transformation> simplified(const std::shared_ptr<transformation>& self) override;
};

}  // namespace zel::scenestore
