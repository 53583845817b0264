#pragma once
// The parameter source of a scaled colour: how a colour and its intensity
// reach the parameter tree as one HDR colour child.
#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/graphics/scaled_vector3f.hpp"

namespace zel::graphics {

class scaled_vector3f_parameter_source : public parameter_source<math::vector<float, 3>> {
public:
    using vector3 = math::vector<float, 3>;

    scaled_vector3f_parameter_source(const parameter<vector3>& colour, const parameter<float>& scale)
        : scaled_(colour, scale) {}

    void update(float time) override { scaled_.compute(time); }
    bool is_constant() const override { return scaled_.is_constant(); }
    // Users of constant inputs read the kept product, which the inputs'
    // own notifications keep current.
    observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    // The product computed last, without computing.
    vector3 value() const override { return scaled_.value(); }
    vector3 value(float time) override { return scaled_.compute(time); }

private:
    scaled_vector3f scaled_;
};

}  // namespace zel::graphics
