#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/zel/graphics/procedural/crystal_backbone_transformation.hpp"
#include "engine/zel/graphics/procedural/procedural_shard_transformation.hpp"
#include "engine/zel/graphics/procedural/three_step_procedural_transformation.hpp"
#include "engine/zel/scenestore/constant_matrix_transformation.hpp"

namespace {

using namespace zel::graphics::procedural;
using zel::math::float3;
using zel::math::matrix4;

constexpr float3 origin{0, 0, 0};
constexpr float3 up{0, 1, 0};
constexpr float3 unit{1, 1, 1};

matrix4 evaluate(zel::graphics::rendering::transformation& t) {
    zel::graphics::rendering::transformation_matrix m;
    t.evaluate(123.0f, m);  // the time is ignored
    EXPECT_FALSE(m.is_identity);
    return m.matrix;
}

TEST(ProceduralTransformations, GrowthScalesFromAThousandthToFullSize) {
    one_step_procedural_transformation t;
    t.start({5, 0, 0}, up, unit, 2.0f, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(evaluate(t)[0][0], 0.001f) << "started at the start scale";
    EXPECT_FALSE(t.advance(1.0f));
    const matrix4 half = evaluate(t);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(half[i][i], 0.5005f) << i;
    EXPECT_FLOAT_EQ(half[0][3], 5.0f);
    EXPECT_TRUE(t.advance(1.0f)) << "the step that completes the growth";
    EXPECT_EQ(evaluate(t), t.placement());
    EXPECT_FALSE(t.advance(1.0f)) << "true once only";

    // Without a grow duration the object is grown at once and advance never
    // reports completion.
    one_step_procedural_transformation instant;
    instant.start(origin, up, {2, 2, 2}, 0.0f, 0, 0, 0, 0);
    EXPECT_TRUE(instant.grown());
    EXPECT_FLOAT_EQ(evaluate(instant)[1][1], 2.0f);
    EXPECT_FALSE(instant.advance(1.0f));
}

TEST(ProceduralTransformations, AStretchRampsYAndIsBakedIntoThePlacement) {
    two_step_procedural_transformation t;
    t.start(origin, up, unit, 1.0f, 2.0f, 1.0f, 0, 0);
    EXPECT_TRUE(t.advance(1.0f)) << "grown";
    EXPECT_TRUE(t.advance(0.5f));
    EXPECT_FLOAT_EQ(evaluate(t)[1][1], 1.5f);
    EXPECT_FLOAT_EQ(evaluate(t)[0][0], 1.0f);
    EXPECT_FLOAT_EQ(t.placement()[1][1], 1.0f);
    EXPECT_TRUE(t.advance(0.5f));
    EXPECT_TRUE(t.stretched());
    EXPECT_FLOAT_EQ(t.placement()[1][1], 2.0f);
    EXPECT_EQ(evaluate(t), t.placement());
    EXPECT_TRUE(t.advance(10.0f)) << "once grown, always true";
}

TEST(ProceduralTransformations, ASwellGrowsWithTheCubeRootOfItsTime) {
    three_step_procedural_transformation t;
    t.start(origin, up, unit, 1.0f, 1.0f, 1.0f, 1.0f, 8.0f);
    EXPECT_EQ(evaluate(t), matrix4::identity()) << "no growth run by start";
    EXPECT_TRUE(t.advance(1.0f));
    EXPECT_FALSE(t.advance(1.0f)) << "stretched, and the swell starts in the same step";
    EXPECT_FLOAT_EQ(evaluate(t)[0][0], 1.0f);
    EXPECT_FALSE(t.advance(1.0f));
    const matrix4 m = evaluate(t);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m[i][i], 1.5f) << i;
    EXPECT_FALSE(t.advance(7.0f));
    EXPECT_TRUE(t.swelled());
    EXPECT_FLOAT_EQ(evaluate(t)[2][2], 2.0f);

    // Started again, it begins from zero.
    t.start(origin, up, unit, 1.0f, 1.0f, 1.0f, 1.0f, 8.0f);
    EXPECT_FALSE(t.grown());
    EXPECT_FALSE(t.swelled());
}

TEST(ProceduralTransformations, EveryProceduralKindClonesToANewOneStepGrowth) {
    three_step_procedural_transformation three;
    two_step_procedural_transformation two;
    for (zel::graphics::rendering::transformation* t :
         std::initializer_list<zel::graphics::rendering::transformation*>{&three, &two}) {
        const auto copy = t->clone();
        ASSERT_NE(std::dynamic_pointer_cast<one_step_procedural_transformation>(copy), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<two_step_procedural_transformation>(copy), nullptr);
        EXPECT_TRUE(copy->is_simulated());
        EXPECT_TRUE(copy->is_time_dependent());
        EXPECT_EQ(evaluate(*copy), matrix4::identity());
    }
}

TEST(ProceduralTransformations, ABackboneStretchesTowardsItsTargetInUnitLengths) {
    const struct {
        float3 target;
        float unit_length;
        float y_scale;
    } cases[] = {
        {{0, 3, 0}, 2.0f, 1.5f},
        {{0, 0.005f, 0}, 1.0f, 0.01f},  // nearer than 0.01 units
        {{0, 0, 0}, 1.0f, 0.01f},       // on the origin: no direction, no NaN
    };
    for (const auto& c : cases) {
        crystal_backbone_transformation t;
        t.set_target(c.target, c.unit_length);
        EXPECT_FLOAT_EQ(t.matrix[1][1], c.y_scale) << c.target.y;
        EXPECT_FLOAT_EQ(t.matrix[0][0], 1.0f);
    }
    crystal_backbone_transformation sideways;
    sideways.origin = {1, 1, 1};
    sideways.set_target({5, 1, 1}, 2.0f);
    // The object's y axis, scaled by 2, points along world x.
    EXPECT_NEAR(sideways.matrix[0][1], 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(sideways.matrix[0][3], 1.0f);
}

TEST(ProceduralTransformations, AShardReplaysItsSourceAtItsOwnLocalTime) {
    auto source = std::make_shared<zel::scenestore::constant_matrix_transformation>();
    source->matrix[0][3] = 4.0f;
    procedural_shard_transformation shard(source);
    shard.local_time = 2.0f;
    EXPECT_FLOAT_EQ(evaluate(shard)[0][3], 4.0f);
    EXPECT_TRUE(shard.is_simulated());
    EXPECT_FALSE(shard.is_time_dependent());

    procedural_shard_transformation empty(nullptr);
    zel::graphics::rendering::transformation_matrix m;
    empty.evaluate(0.0f, m);
    EXPECT_TRUE(m.is_identity);
}

}  // namespace
