#pragma once
// A colour times an intensity, as one three-component value: material
// documents give HDR colours as a colour and a separate intensity. The
// product is kept; over constant inputs it is recomputed whenever either
// input reports a change, over animated ones at each computation.
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics {

class scaled_vector3f : public observer<parameter_changed> {
public:
    using vector3 = math::vector<float, 3>;

    // Copies both parameters and computes the product at time 0.
    scaled_vector3f(const parameter<vector3>& colour, const parameter<float>& scale);
    scaled_vector3f(const scaled_vector3f&) = delete;
    scaled_vector3f& operator=(const scaled_vector3f&) = delete;
    ~scaled_vector3f() override;

    // Either constant input changed: the product is recomputed at time 0.
    void notify(const parameter_changed&) override;

    // Recomputes the product from the inputs' values at the time.
    const vector3& compute(float time);

    bool is_constant() const;
    const vector3& value() const { return value_; }

private:
    parameter<vector3> colour_;
    parameter<float> scale_;
    vector3 value_{};
    // Declared after the parameters, so the observations end first.
    observation<parameter_changed> colour_observation_;
    observation<parameter_changed> scale_observation_;
};

}  // namespace zel::graphics
