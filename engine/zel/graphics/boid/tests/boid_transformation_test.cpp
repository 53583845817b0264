#include "engine/zel/graphics/boid/boid_transformation.hpp"

#include <gtest/gtest.h>

#include "engine/zel/graphics/rendering/placement.hpp"

namespace {

using zel::graphics::boid::boid_transformation;
using zel::math::matrix4;

matrix4 evaluate(zel::graphics::rendering::transformation& t) {
    zel::graphics::rendering::transformation_matrix m;
    t.evaluate(0.0f, m);
    return m.matrix;
}

TEST(BoidTransformations, ThePoseAppliesAfterTheModelsOwnMatrix) {
    matrix4 base = matrix4::identity();
    base[0][0] = base[1][1] = base[2][2] = 2.0f;
    boid_transformation boid(base, {1, 2, 3});
    // The pose starts as the up axis at the position.
    matrix4 expected = base;
    expected[0][3] = 1;
    expected[1][3] = 2;
    expected[2][3] = 3;
    EXPECT_EQ(evaluate(boid), expected);

    // Heading along x: the model's up axis, doubled, lies along x.
    zel::graphics::rendering::make_placement(boid.pose, {1, 0, 0}, {0, 0, 0});
    const matrix4 turned = evaluate(boid);
    EXPECT_NEAR(turned[0][1], 2.0f, 1e-6f);
    EXPECT_NEAR(turned[1][1], 0.0f, 1e-6f);
    EXPECT_TRUE(boid.is_simulated());

    // A clone keeps the model and the position, not the pose.
    EXPECT_EQ(evaluate(*boid.clone()), expected);
}

}  // namespace
