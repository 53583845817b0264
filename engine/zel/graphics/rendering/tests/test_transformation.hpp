#pragma once
// A transformation for frame tests: a translation whose x grows with the
// time (or a fixed matrix), counting its evaluations.
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"

namespace zel::graphics::rendering::testing {

inline math::matrix4 translation(float x, float y = 0.0f, float z = 0.0f) {
    math::matrix4 m = math::matrix4::identity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

inline math::matrix4 uniform_scale(float s) {
    math::matrix4 m = math::matrix4::identity();
    m[0][0] = m[1][1] = m[2][2] = s;
    return m;
}

class test_transformation : public transformation {
public:
    // Time dependent: the fixed matrix, then translated by speed × time
    // along x.
    explicit test_transformation(math::matrix4 matrix, float speed = 1.0f, bool time_dependent = true)
        : matrix(matrix), speed(speed), time_dependent(time_dependent) {}

    void evaluate(float time, transformation_matrix& m) override {
        ++evaluations;
        if (identity) {
            m.is_identity = true;
            return;
        }
        m.matrix = matrix;
        if (time_dependent) m.matrix[0][3] += speed * time;
    }
    bool is_time_dependent() const override { return time_dependent; }
    bool is_identity() const override { return identity; }
    bool is_simulated() const override { return simulated; }
    observable<transformation_state_changed>& state_observable() override { return state; }
    std::shared_ptr<transformation> clone() const override {
        return std::make_shared<test_transformation>(matrix, speed, time_dependent);
    }

    math::matrix4 matrix;
    float speed;
    bool time_dependent;
    bool simulated = false;
    bool identity = false;
    int evaluations = 0;
    basic_observable<transformation_state_changed> state;
};

}  // namespace zel::graphics::rendering::testing
