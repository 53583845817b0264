#pragma once
// A crystal's backbone segment: from `origin` (written by the crystal
// system) stretched along y towards a target.
#include <memory>

#include "engine/zel/graphics/rendering/simulated_transformation.hpp"
#include "engine/zel/math/float3.hpp"

namespace zel::graphics::procedural {

class crystal_backbone_transformation : public rendering::simulated_transformation {
public:
    void evaluate(float, rendering::transformation_matrix& m) override { m.matrix = matrix; }
    std::shared_ptr<rendering::transformation> clone() const override {
        return std::make_shared<crystal_backbone_transformation>();
    }

    // Points the segment at the target; its length in units of
    // `unit_length` becomes the y scale, at least 0.01.
    void set_target(const math::float3& target, float unit_length);

    math::matrix4 matrix = math::matrix4::identity();
    math::float3 origin;
};

}  // namespace zel::graphics::procedural
