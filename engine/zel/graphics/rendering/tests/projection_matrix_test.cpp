#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/projection_matrix.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::rendering;
using zel::math::matrix4;
using size2 = zel::math::vector<int, 2>;

constexpr float pi = 3.14159265358979f;

template <class T>
using source = std::shared_ptr<basic_parameter_source<T>>;

template <class T>
source<T> make(T v) {
    return std::make_shared<basic_parameter_source<T>>(v);
}

// A float that follows the time and never reports changes; it counts how
// often its value was read.
struct animated_float : parameter_source<float> {
    explicit animated_float(float base) : base(base) {}
    void update(float t) override { time = t; }
    bool is_constant() const override { return false; }
    zel::observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    float value() const override {
        ++reads;
        return base + time;
    }
    float value(float t) override {
        ++reads;
        return base + t;
    }
    float base;
    float time = 0;
    mutable int reads = 0;
};

struct notification_counter : zel::observer<parameter_constant_value_changed> {
    void notify(const parameter_constant_value_changed&) override { ++count; }
    int count = 0;
};

// The nine camera inputs and the target size as constant sources a test can
// change, and the camera projection made from them.
struct camera_inputs {
    source<int> type = make(1);
    source<float> near = make(1.0f);
    source<float> far = make(101.0f);
    source<float> height = make(4.0f);
    source<int> fov_type = make(0);
    std::shared_ptr<parameter_source<float>> fov = make(pi / 2);
    source<float> pan_x = make(0.0f);
    source<float> pan_y = make(0.0f);
    source<float> overscan = make(1.0f);
    source<size2> size = make(size2{{2, 1}});

    std::shared_ptr<projection_matrix> build(bool zero_to_one = true) const {
        return make_camera_projection(parameter<int>(type), parameter<float>(near), parameter<float>(far),
                                      parameter<float>(height), parameter<int>(fov_type), parameter<float>(fov),
                                      parameter<float>(pan_x), parameter<float>(pan_y), parameter<float>(overscan),
                                      parameter<size2>(size), zero_to_one);
    }
};

struct element {
    int row, column;
    float value;
};

void expect_elements(const matrix4& m, const std::vector<element>& expected) {
    for (const auto& e : expected)
        EXPECT_NEAR(m[e.row][e.column], e.value, 1e-5f * std::max(1.0f, std::fabs(e.value)))
            << "[" << e.row << "][" << e.column << "]";
}

TEST(ProjectionMatrix, BuildsEachProjectionKindFromItsInputs) {
    struct build_case {
        std::string name;
        void (*setup)(camera_inputs&);
        bool zero_to_one;
        std::vector<element> expected;
    };
    const float c_min_angle = 1.0f / std::tan(0.005f);
    const std::vector<build_case> cases = {
        {"vertical perspective, zero-to-one depth", [](camera_inputs&) {}, true,
         {{0, 0, 0.5f}, {1, 1, 1}, {2, 2, 101.0f / -100.0f}, {2, 3, 101.0f / -100.0f}, {3, 2, -1}, {3, 3, 0}}},
        {"minus-one-to-one depth", [](camera_inputs&) {}, false,
         {{2, 2, 102.0f / -100.0f}, {2, 3, 2 * 101.0f / -100.0f}}},
        {"near 0 is taken as 0.01", [](camera_inputs& c) { c.near->set_value(0.0f); }, true,
         {{2, 2, 101.0f / (0.01f - 101.0f)}, {2, 3, 101.0f * 0.01f / (0.01f - 101.0f)}}},
        {"far 0.05 with near 0 is taken as 0.11",
         [](camera_inputs& c) {
             c.near->set_value(0.0f);
             c.far->set_value(0.05f);
         },
         true, {{2, 2, 0.11f / (0.01f - 0.11f)}, {2, 3, 0.11f * 0.01f / (0.01f - 0.11f)}}},
        {"angle 0 is taken as 0.01 rad", [](camera_inputs& c) { c.fov = make(0.0f); }, true,
         {{0, 0, c_min_angle / 2}, {1, 1, c_min_angle}}},
        {"type 1 keeps the horizontal angle", [](camera_inputs& c) { c.fov_type->set_value(1); }, true,
         {{0, 0, 1}, {1, 1, 2}}},
        {"field-of-view type 2 is vertical", [](camera_inputs& c) { c.fov_type->set_value(2); }, true,
         {{0, 0, 0.5f}, {1, 1, 1}}},
        {"projection type 5 is perspective", [](camera_inputs& c) { c.type->set_value(5); }, true,
         {{0, 0, 0.5f}, {1, 1, 1}, {3, 2, -1}, {3, 3, 0}}},
        {"orthographic", [](camera_inputs& c) { c.type->set_value(0); }, true,
         {{0, 0, 2.0f / 8}, {1, 1, 0.5f}, {2, 2, -0.01f}, {2, 3, -0.01f}, {3, 2, 0}, {3, 3, 1}}},
        {"orthographic, minus-one-to-one depth", [](camera_inputs& c) { c.type->set_value(0); }, false,
         {{2, 2, -0.02f}, {2, 3, 102.0f / -100.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera_inputs inputs;
        c.setup(inputs);
        auto p = inputs.build(c.zero_to_one);
        p->update(0);
        expect_elements(p->value(), c.expected);
        const auto inverse = zel::math::inverse(p->value());
        ASSERT_TRUE(inverse);
        EXPECT_EQ(p->inverse(), *inverse);
    }
}

TEST(ProjectionMatrix, OffCentreOrthographicUsesItsBoundsAndIgnoresHeightAndAngle) {
    const std::vector<element> expected = {{0, 0, 0.5f}, {1, 1, 0.5f}, {0, 3, -0.5f}, {1, 3, 0},
                                           {2, 2, -0.1f}, {2, 3, -0.1f}, {3, 2, 0},    {3, 3, 1}};
    auto light = make_orthographic_projection(parameter<float>(1.0f), parameter<float>(11.0f),
                                              parameter<float>(-1.0f), parameter<float>(3.0f),
                                              parameter<float>(-2.0f), parameter<float>(2.0f), true);
    light->update(0);
    expect_elements(light->value(), expected);

    // Type 2 built directly with a height, an angle and a 2:1 target: none of
    // them shows.
    projection_matrix direct(parameter<int>(2), parameter<float>(1.0f), parameter<float>(11.0f),
                             parameter<float>(7.0f), parameter<float>(-1.0f), parameter<float>(3.0f),
                             parameter<float>(-2.0f), parameter<float>(2.0f), parameter<int>(1),
                             parameter<float>(0.4f), parameter<float>(0.0f), parameter<float>(0.0f),
                             parameter<float>(1.0f), parameter<size2>(size2{{2, 1}}), true);
    direct.update(0);
    EXPECT_EQ(direct.value(), light->value());
    // Type 2 is not 0, so its scale follows the angle.
    EXPECT_FLOAT_EQ(direct.projection_scale(), 1.0f / std::tan(0.2f));
}

TEST(ProjectionMatrix, PanScanIsStoredAndAppliedAfterTheProjection) {
    camera_inputs inputs;
    inputs.pan_x->set_value(0.5f);
    inputs.overscan->set_value(2.0f);
    auto p = inputs.build();
    p->update(0);
    const matrix4& ps = p->pan_scan();
    EXPECT_EQ((std::vector<float>{ps[0][0], ps[0][1], ps[0][2], ps[0][3]}), (std::vector<float>{2, 0, 0, 1}));
    // Clip x gains 1·w: the pan goes into the column that multiplies w.
    EXPECT_FLOAT_EQ(p->value()[0][2], -1.0f);
    EXPECT_FLOAT_EQ(p->value()[1][2], 0.0f);
}

TEST(ProjectionMatrix, TinyElementsAreStoredAsZero) {
    camera_inputs inputs;
    inputs.pan_x->set_value(1e-9f);
    auto p = inputs.build();
    p->update(0);
    EXPECT_EQ(p->value()[0][2], 0.0f);
    EXPECT_FALSE(std::signbit(p->value()[0][2]) && p->value()[0][2] != 0.0f);
}

TEST(ProjectionMatrix, OverrideReplacesTheAngleWithoutReadingIt) {
    camera_inputs inputs;
    auto angle = std::make_shared<animated_float>(0.3f);
    inputs.fov = angle;
    auto p = inputs.build();
    p->set_field_of_view_override(pi / 2);
    EXPECT_FLOAT_EQ(p->projection_scale(), 1.0f);
    p->update(0);
    EXPECT_FLOAT_EQ(p->value()[1][1], 1.0f);
    EXPECT_EQ(angle->reads, 0);
}

TEST(ProjectionMatrix, ProjectionScale) {
    camera_inputs inputs;
    auto perspective = inputs.build();
    EXPECT_FLOAT_EQ(perspective->projection_scale(), 1.0f);  // 90 degrees
    inputs.fov = make(pi / 3);
    EXPECT_FLOAT_EQ(inputs.build()->projection_scale(), 1.0f / std::tan(pi / 6));
    inputs.type->set_value(0);
    EXPECT_FLOAT_EQ(inputs.build()->projection_scale(), 1.0f);
}

TEST(ProjectionMatrix, ZNormalisationMapsNearToZeroAndFarToOne) {
    camera_inputs inputs;
    auto p = inputs.build();
    const auto sb = p->z_normalization_scale_bias();
    EXPECT_NEAR(-1.0f * sb[0] + sb[1], 0.0f, 1e-6f);
    EXPECT_NEAR(-101.0f * sb[0] + sb[1], 1.0f, 1e-6f);
}

TEST(ProjectionMatrix, ConstantProjectionRebuildsAndNotifiesOnlyAfterAChange) {
    camera_inputs inputs;
    auto p = inputs.build();
    notification_counter heard;
    p->add_observer(&heard);
    EXPECT_EQ(p->value(), matrix4::identity());  // nothing is built before the first update
    p->update(0);
    EXPECT_EQ(heard.count, 1);
    EXPECT_TRUE(p->is_constant());
    p->update(1);
    EXPECT_EQ(heard.count, 1);

    inputs.near->set_value(2.0f);
    p->update(2);
    EXPECT_EQ(heard.count, 2);
    EXPECT_FLOAT_EQ(p->value()[2][3], 101.0f * 2.0f / (2.0f - 101.0f));

    // A jitter is undone by the next update, which also notifies once.
    const matrix4 built = p->value();
    p->apply_jitter(0.25f, -0.5f);
    EXPECT_FLOAT_EQ(p->value()[0][2], 0.25f);
    EXPECT_FLOAT_EQ(p->value()[1][2], -0.5f);
    EXPECT_EQ(p->inverse(), *zel::math::inverse(p->value()));
    p->update(3);
    EXPECT_EQ(p->value(), built);
    EXPECT_EQ(heard.count, 3);
    p->update(4);
    EXPECT_EQ(heard.count, 3);
    p->remove_observer(&heard);
}

TEST(ProjectionMatrix, AnimatedProjectionRebuildsEveryUpdateWithoutNotifying) {
    camera_inputs inputs;
    inputs.fov_type->set_value(1);
    auto animated_near = std::make_shared<animated_float>(1.0f);
    auto p = make_camera_projection(parameter<int>(inputs.type), parameter<float>(animated_near),
                                    parameter<float>(inputs.far), parameter<float>(inputs.height),
                                    parameter<int>(inputs.fov_type), parameter<float>(inputs.fov),
                                    parameter<float>(inputs.pan_x), parameter<float>(inputs.pan_y),
                                    parameter<float>(inputs.overscan), parameter<size2>(inputs.size), true);
    notification_counter heard;
    p->add_observer(&heard);
    p->update(1);  // near 2
    EXPECT_FALSE(p->is_constant());
    const matrix4 at_one = p->value();
    EXPECT_EQ(p->value(7.0f), at_one);  // value(t) is the last update, not a build for t
    p->update(3);  // near 4
    EXPECT_FLOAT_EQ(p->value()[2][3], 101.0f * 4.0f / (4.0f - 101.0f));
    EXPECT_EQ(heard.count, 1);
    p->remove_observer(&heard);
}

TEST(ProjectionMatrix, FailedRebuildKeepsTheLastGoodMatrixPanScanAndInverse) {
    camera_inputs inputs;
    inputs.pan_x->set_value(0.25f);
    auto p = inputs.build();
    p->update(0);
    const matrix4 matrix = p->value(), inverse = p->inverse(), pan_scan = p->pan_scan();

    inputs.overscan->set_value(0.0f);
    try {
        p->update(1);
        FAIL() << "no exception";
    } catch (const graphics_error& e) {
        EXPECT_STREQ(e.what(), "Projection matrix was not invertible");
    }
    EXPECT_EQ(p->value(), matrix);
    EXPECT_EQ(p->pan_scan(), pan_scan);
    EXPECT_EQ(p->inverse(), inverse);

    // Mended input: the next update builds again.
    inputs.overscan->set_value(1.0f);
    p->update(2);
    EXPECT_EQ(p->value(), matrix);
}

TEST(ProjectionMatrix, JitterWithoutAnInverseKeepsAConsistentMatrixAndInverse) {
    // A target of width 0 turns the camera's sub-pixel offset into an
    // infinity; the jittered matrix then has no inverse.
    camera_inputs inputs;
    auto p = inputs.build();
    notification_counter heard;
    p->add_observer(&heard);
    p->update(0);
    const matrix4 matrix = p->value(), inverse = p->inverse();
    p->apply_jitter(std::numeric_limits<float>::infinity(), 0.0f);
    EXPECT_EQ(p->value(), matrix);
    EXPECT_EQ(p->inverse(), inverse);
    // Still marked stale: the next update rebuilds and notifies.
    p->update(1);
    EXPECT_EQ(heard.count, 2);
    p->remove_observer(&heard);
}

}  // namespace
