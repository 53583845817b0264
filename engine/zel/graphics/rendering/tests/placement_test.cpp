#include "engine/zel/graphics/rendering/placement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"

namespace {

using namespace zel::graphics::rendering;
using zel::math::float3;
using zel::math::matrix4;

float3 apply(const matrix4& m, float3 p) {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

float determinant3(const matrix4& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

void expect_near(float3 a, float3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(Placements, TheUpAxisRotationTurnsUpOntoTheDirectionWithoutReflecting) {
    const float r = std::sqrt(0.5f);
    const struct {
        const char* name;
        float3 direction;
    } cases[] = {
        {"up", {0, 1, 0}}, {"x", {1, 0, 0}},      {"z", {0, 0, 1}},
        {"slanted", {r, r, 0}}, {"down", {0, -1, 0}}, {"mostly down", {0.6f, -0.8f, 0}},
    };
    for (const auto& c : cases) {
        const matrix4 m = up_axis_rotation(c.direction);
        expect_near(apply(m, {0, 1, 0}), c.direction, c.name);
        EXPECT_NEAR(determinant3(m), 1.0f, 1e-4f) << c.name << ": a rotation, not a reflection";
    }
    EXPECT_EQ(up_axis_rotation({0, 1, 0}), matrix4::identity());
    // Straight down is the half turn about x.
    const matrix4 down = up_axis_rotation({0, -1, 0});
    expect_near(apply(down, {1, 0, 0}), {1, 0, 0}, "x stays");
    expect_near(apply(down, {0, 0, 1}), {0, 0, -1}, "z turns over");
}

TEST(Placements, AxisAngleRotationTurnsCounterClockwiseAboutTheAxis) {
    matrix4 m;
    axis_angle_rotation(m, std::numbers::pi_v<float> / 2, {0, 0, 5});
    expect_near(apply(m, {1, 0, 0}), {0, 1, 0}, "quarter turn about z");
    EXPECT_EQ(m[3][3], 1.0f);
}

TEST(Placements, ScaleActsAlongTheWorldOrTheObjectAxes) {
    const float3 along_x{1, 0, 0};
    const float3 position{10, 20, 30};
    matrix4 placed, scaled, backbone;
    make_placement(placed, along_x, position);
    make_scaled_placement(scaled, along_x, position, {1, 2, 1});
    make_backbone_placement(backbone, along_x, position, {1, 2, 1});
    expect_near(apply(placed, {0, 1, 0}), {11, 20, 30}, "placement");
    // The object's up axis lies along world x after the rotation: a world y
    // scale leaves it, an object y scale stretches it.
    expect_near(apply(scaled, {0, 1, 0}), {11, 20, 30}, "scaled placement");
    expect_near(apply(backbone, {0, 1, 0}), {12, 20, 30}, "backbone placement");

    matrix4 unturned;
    make_placement(unturned, {0, 0, 0}, position);
    expect_near(apply(unturned, {0, 1, 0}), {10, 21, 30}, "a zero direction does not rotate");
}

// A scene-store transformation that counts its evaluations.
class counting_source : public zel::scenestore::transformation {
public:
    explicit counting_source(bool animated) : animated_(animated) {}
    zel::math::matrix4 evaluate(float time) const override {
        ++evaluations;
        return zel::graphics::rendering::testing::translation(time);
    }
    void read(zel::scenestore::chunk_reader&, zel::scenestore::importer_context&) override {}
    void write(zel::iff_chunk_writer&, zel::scenestore::exporter_context&) const override {}
    bool is_animated() const override { return animated_; }
    mutable int evaluations = 0;

private:
    bool animated_;
};

TEST(SceneStoreTransformations, SourcesAreEvaluatedOnlyWhenTheirMatrixCanDiffer) {
    for (bool animated : {false, true}) {
        auto source = std::make_shared<counting_source>(animated);
        scenestore_transformation t(source);
        EXPECT_EQ(t.is_time_dependent(), animated);
        EXPECT_FALSE(t.is_identity());
        for (float time : {1.0f, 1.0f, 2.0f, NAN}) {
            transformation_matrix m;
            t.evaluate(time, m);
            EXPECT_FALSE(m.is_identity);
        }
        // A NaN time counts as the time already held.
        EXPECT_EQ(source->evaluations, animated ? 2 : 1) << (animated ? "animated" : "constant");
        EXPECT_NE(t.clone(), nullptr);
    }
    scenestore_transformation empty(nullptr);
    transformation_matrix m;
    empty.evaluate(1.0f, m);
    EXPECT_TRUE(m.is_identity);
    EXPECT_TRUE(empty.is_identity());
    EXPECT_FALSE(empty.is_time_dependent());
}

}  // namespace
