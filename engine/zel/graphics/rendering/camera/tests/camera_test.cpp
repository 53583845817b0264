// The scene camera: field-of-view override, sub-pixel jitter and when it
// applies, the current, unjittered and previous matrices, target matrices,
// depth normalisation, and its errors.
#include "engine/zel/graphics/rendering/camera/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/camera/tests/camera_fixtures.hpp"
#include "engine/zel/graphics/rendering/decal.hpp"
#include "engine/zel/graphics/rendering/tests/decal_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/memory_constant_buffer.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering {
namespace {

using math::matrix4;
using size2 = math::vector<int, 2>;
using testing::value_node;

constexpr float pi = 3.14159265358979f;

template <class T>
std::shared_ptr<basic_parameter_source<T>> constant(T value) {
    return std::make_shared<basic_parameter_source<T>>(value);
}

std::array<float, 4> apply(const matrix4& m, std::array<float, 4> p) {
    std::array<float, 4> out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += m[r][c] * p[c];
    return out;
}

void expect_near(const matrix4& a, const matrix4& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], tolerance) << "element " << r << ", " << c;
}

struct counter : observer<parameter_constant_value_changed> {
    void notify(const parameter_constant_value_changed&) override { ++count; }
    int count = 0;
};

class Camera : public ::testing::Test, protected testing::camera_scene {
protected:
    // A vertical 60° perspective from 0.5 to 200, placed by `placement`.
    std::shared_ptr<camera> make(std::shared_ptr<transformation> placement = nullptr,
                                 std::shared_ptr<parameter_node> parameters = nullptr,
                                 const std::vector<std::shared_ptr<decal>>& decals = {}) {
        camera_item = give_item(*camera_node, parameters, std::move(placement), decals);
        projection = make_camera_projection(parameter<int>(type), parameter<float>(near), parameter<float>(far),
                                            parameter<float>(constant(10.0f)), parameter<int>(constant(0)),
                                            parameter<float>(angle), parameter<float>(constant(0.0f)),
                                            parameter<float>(constant(0.0f)), parameter<float>(overscan),
                                            parameter<size2>(target), true);
        return std::make_shared<camera>(symbols, *gpu.device, *camera_node, options, *camera_item->frame, projection,
                                        target, std::make_unique<camera_properties>(services, parameters, *camera_node));
    }

    static view_update_parameters frame(int width, int height, int index = 0, float time = 0.0f) {
        return {time, 0.02f, width, height, index};
    }

    void enable_anti_aliasing(bool taa, int sample_count, bool dlss) {
        options.set_switch(feature_switch::temporal_anti_aliasing, taa);
        options.set_switch(feature_switch::dlss_a, dlss);
        options.taa_sample_count = sample_count;
    }

    std::shared_ptr<basic_parameter_source<int>> type = constant(1);
    std::shared_ptr<basic_parameter_source<float>> near = constant(0.5f);
    std::shared_ptr<basic_parameter_source<float>> far = constant(200.0f);
    std::shared_ptr<basic_parameter_source<float>> angle = constant(pi / 3.0f);
    std::shared_ptr<basic_parameter_source<float>> overscan = constant(1.0f);
    std::shared_ptr<camera::target_size_source> target = std::make_shared<camera::target_size_source>(size2{{1, 1}});
    std::shared_ptr<projection_matrix> projection;
    std::shared_ptr<item> camera_item;
};

TEST_F(Camera, TargetsWiderThanSixteenByNineWidenTheAngle) {
    struct fov_case {
        int width, height;
        float degrees;
    };
    for (const fov_case c : {fov_case{2560, 1080, 75.18f}, fov_case{1920, 1080, 60.0f}, fov_case{1280, 1024, 60.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto cam = make();
        cam->update(frame(c.width, c.height));
        // The override reaches the projection scale at once.
        const float used = 2.0f * std::atan(1.0f / cam->projection_scale()) * 180.0f / pi;
        EXPECT_NEAR(used, c.degrees, 0.01f);
    }
}

TEST(CameraJitter, SampleOffsetsFollowTheSampleCount) {
    struct jitter_case {
        int frame, count;
        float x, y;
    };
    const jitter_case cases[] = {
        {0, 16, -0.5f, -0.5f},      {1, 16, 0.0f, -1.0f / 6.0f}, {2, 16, -0.25f, 1.0f / 6.0f},
        {3, 16, 0.25f, -7.0f / 18.0f}, {16, 16, -0.5f, -0.5f},  {17, 16, 0.0f, -1.0f / 6.0f},
        {1, 2, -0.25f, -0.25f},     {2, 2, 0.25f, 0.25f},       {3, 4, 0.125f, 0.375f},
        {13, 8, -0.4375f, -0.0625f}, {9, 9, -0.5f, -0.5f},       {1, 1, 0.0f, 0.0f},
        {1, 3, 0.0f, 0.0f},         {5, 7, 0.0f, 0.0f},         {2, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " of " + std::to_string(c.count));
        const auto offset = jitter_sample_offset(c.frame, c.count);
        EXPECT_NEAR(offset[0], c.x, 1e-6f);
        EXPECT_NEAR(offset[1], c.y, 1e-6f);
    }
}

TEST_F(Camera, JitterMovesTheProjectionBySubPixelOffsetsScaledByTheOptions) {
    enable_anti_aliasing(true, 16, false);
    options.jitter_scale = 2.0f;
    const auto cam = make();
    // Frame 2: (-0.25, 1/6) pixels, times 0.5 × 2, in clip units.
    cam->update(frame(1920, 1080, 2));
    EXPECT_FLOAT_EQ(cam->view_to_view_clip_matrix()[0][2], 2.0f * -0.25f / 1920.0f);
    EXPECT_FLOAT_EQ(cam->view_to_view_clip_matrix()[1][2], 2.0f * (1.0f / 6.0f) / 1080.0f);
    EXPECT_EQ(cam->no_jitter_view_to_view_clip_matrix()[0][2], 0.0f);
    EXPECT_EQ(cam->no_jitter_view_to_view_clip_matrix()[1][2], 0.0f);
    EXPECT_EQ(cam->raw_projection()[0][2], 0.0f);
    // The first previous projection is the reversed identity with the jitter.
    matrix4 first_previous = reversed_depth(matrix4::identity());
    first_previous[0][2] = 2.0f * -0.25f / 1920.0f;
    first_previous[1][2] = 2.0f * (1.0f / 6.0f) / 1080.0f;
    expect_near(cam->previous_view_to_view_clip_matrix(), first_previous);

    // The next frame rebuilds without the old offsets and applies its own.
    cam->update(frame(1920, 1080, 3));
    EXPECT_FLOAT_EQ(cam->view_to_view_clip_matrix()[0][2], 2.0f * 0.25f / 1920.0f);
    EXPECT_FLOAT_EQ(cam->view_to_view_clip_matrix()[1][2], 2.0f * (-7.0f / 18.0f) / 1080.0f);
    EXPECT_FLOAT_EQ(cam->previous_view_to_view_clip_matrix()[0][2], 2.0f * 0.25f / 1920.0f);
}

TEST_F(Camera, JitterAppliesWithTemporalAntiAliasingOfSeveralSamplesOrWithDlss) {
    struct aa_case {
        const char* name;
        bool taa;
        int count;
        bool dlss;
        bool jittered;
    };
    const aa_case cases[] = {
        {"temporal anti-aliasing, 16 samples", true, 16, false, true},
        {"temporal anti-aliasing, 1 sample", true, 1, false, false},
        {"DLSS without temporal anti-aliasing", false, 16, true, true},
        {"neither", false, 16, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enable_anti_aliasing(c.taa, c.count, c.dlss);
        const auto cam = make();
        cam->update(frame(1920, 1080, 0));
        const matrix4 first = cam->view_to_view_clip_matrix();
        cam->update(frame(1920, 1080, 1));
        EXPECT_EQ(cam->view_to_view_clip_matrix() == cam->no_jitter_view_to_view_clip_matrix(), !c.jittered);
        if (!c.jittered) {
            // The previous projection is the previous frame's.
            EXPECT_EQ(cam->previous_view_to_view_clip_matrix(), first);
            expect_near(cam->no_jitter_previous_world_to_view_clip_matrix(),
                        math::multiply(first, cam->previous_world_to_view_matrix()));
        }
    }
}

TEST_F(Camera, TheTargetSizeIsToldOnlyWhenItChanges) {
    const auto cam = make();
    counter heard;
    target->add_observer(&heard);
    cam->update(frame(1920, 1080));
    cam->update(frame(1920, 1080));
    EXPECT_EQ(heard.count, 1);
    cam->update(frame(1280, 720));
    EXPECT_EQ(heard.count, 2);
    target->remove_observer(&heard);
    EXPECT_EQ(cam->target_size(), (math::vector<float, 2>{{1280.0f, 720.0f}}));
}

TEST_F(Camera, NullPropertiesFailTheirCheck) {
    camera_item = give_item(*camera_node, nullptr);
    projection = make_perspective_projection(parameter<float>(near), parameter<float>(far), parameter<float>(angle),
                                             parameter<size2>(target), true);
    try {
        camera c(symbols, *gpu.device, *camera_node, options, *camera_item->frame, projection, target, nullptr);
        FAIL() << "a camera without properties should be refused";
    } catch (const graphics_error& e) {
        const std::string check = e.contexts().front()->describe();
        EXPECT_EQ(check.rfind("File: engine/zel/graphics/rendering/camera/camera\n", 0), 0u) << check;
        EXPECT_NE(check.find("\n\nExpression: m_properties"), std::string::npos) << check;
    }
}

TEST_F(Camera, MatricesPlaceTheWorldInViewClipAndTargetSpace) {
    const auto cam = make(std::make_shared<testing::test_transformation>(testing::translation(1, 2, 10), 0.0f, false));
    cam->update(frame(1920, 1080));
    expect_near(cam->world_to_view_matrix(), testing::translation(-1, -2, -10));
    expect_near(cam->view_to_world_matrix(), testing::translation(1, 2, 10));
    expect_near(cam->world_to_view_clip_matrix(),
                math::multiply(cam->view_to_view_clip_matrix(), cam->world_to_view_matrix()));
    EXPECT_EQ(cam->near_clip_distance(), 0.5f);
    EXPECT_EQ(cam->far_clip_distance(), 200.0f);

    // Reversed depth: the near plane at 1, the far plane at 0.
    const auto at_near = apply(cam->world_to_view_clip_matrix(), {1, 2, 9.5f, 1});
    const auto at_far = apply(cam->world_to_view_clip_matrix(), {1, 2, -190.0f, 1});
    EXPECT_NEAR(at_near[2] / at_near[3], 1.0f, 1e-5f);
    EXPECT_NEAR(at_far[2] / at_far[3], 0.0f, 1e-5f);

    // The axis meets the target's centre; pixel (0, 0) is the top-left
    // corner of the view.
    const auto centre = apply(cam->world_to_target_matrix(), {1, 2, 0, 1});
    EXPECT_NEAR(centre[0] / centre[3], 960.0f, 1e-3f);
    EXPECT_NEAR(centre[1] / centre[3], 540.0f, 1e-3f);
    const auto corner = apply(cam->target_to_view_matrix(), {0, 0, 1, 1});
    EXPECT_LT(corner[0] / corner[3], 0.0f);
    EXPECT_GT(corner[1] / corner[3], 0.0f);
    EXPECT_NEAR(corner[2] / corner[3], -0.5f, 1e-4f);
    expect_near(cam->no_jitter_target_to_view_matrix(), cam->target_to_view_matrix());

    // The clip-plane box is the far rectangle.
    const auto box = cam->clip_plane_box();
    EXPECT_NEAR(box[2], -200.0f, 1e-2f);
    EXPECT_NEAR(box[5], 0.0f, 1e-3f);
    EXPECT_NEAR(box[4], 200.0f * std::tan(pi / 6.0f), 1e-2f);
    EXPECT_TRUE(cam->frustum().planes_valid());
    EXPECT_EQ(cam->coordinate_frame(), &camera_item->frame->frame);
}

TEST_F(Camera, OrthographicDepthIsReversedIntoZeroToOne) {
    // Near and far one unit apart: a reversal that offset depth by the view
    // depth would leave no inverse here.
    type->set_value(0);
    near->set_value(0.5f);
    far->set_value(1.5f);
    const auto cam = make();
    cam->update(frame(640, 480));
    const auto at_near = apply(cam->view_to_view_clip_matrix(), {0, 0, -0.5f, 1});
    const auto at_far = apply(cam->view_to_view_clip_matrix(), {0, 0, -1.5f, 1});
    EXPECT_FLOAT_EQ(at_near[3], 1.0f);
    EXPECT_NEAR(at_near[2], 1.0f, 1e-6f);
    EXPECT_NEAR(at_far[2], 0.0f, 1e-6f);
    EXPECT_EQ(cam->projection_scale(), 1.0f);
}

TEST_F(Camera, ItsConstantBlockDescribesTheCamera) {
    const auto cam = make(std::make_shared<testing::test_transformation>(testing::translation(1, 2, 10), 0.0f, false));
    cam->update(frame(1920, 1080));
    testing::memory_constant_buffer buffer;
    cam->write_constants(buffer);
    // "EyePositionInWorld" sits at byte 800 of the block.
    ASSERT_GE(buffer.bytes.size(), 812u);
    float position[3];
    std::memcpy(position, buffer.bytes.data() + 800, sizeof(position));
    EXPECT_FLOAT_EQ(position[0], 1.0f);
    EXPECT_FLOAT_EQ(position[1], 2.0f);
    EXPECT_FLOAT_EQ(position[2], 10.0f);
    std::uint64_t address = 0;
    cam->constants_address(address, 0);
    EXPECT_EQ(address, 0x1000u);
    EXPECT_EQ(cam->current_constants_address(), 0x1000u);
    EXPECT_EQ(cam->view_constant_table().entries().size(), 29u);
    EXPECT_NE(cam->view_constant_table().find(symbols.get("EyePositionInWorld")), nullptr);
}

TEST_F(Camera, PreviousMatricesAreThoseOfTheUpdateBefore) {
    // Moves one unit along x per second.
    const auto cam = make(std::make_shared<testing::test_transformation>(matrix4::identity(), 1.0f, true));
    cam->update(frame(1920, 1080, 0, 0.0f));
    const matrix4 first_world_to_view = cam->world_to_view_matrix();
    const matrix4 first_world_to_view_clip = cam->world_to_view_clip_matrix();
    cam->update(frame(1920, 1080, 1, 1.0f));
    expect_near(cam->world_to_view_matrix(), testing::translation(-1, 0, 0));
    expect_near(cam->previous_world_to_view_matrix(), first_world_to_view);
    expect_near(cam->previous_world_to_view_clip_matrix(), first_world_to_view_clip);
    expect_near(cam->no_jitter_previous_world_to_view_clip_matrix(), first_world_to_view_clip);
    EXPECT_EQ(cam->last_time(), 1.0f);
}

TEST_F(Camera, UpdatesMarkTheItemsTimesAndDecals) {
    testing::decal_parameters decal_values(symbols);
    const auto sticker = testing::make_decal(symbols, decal_values);
    const auto cam = make(nullptr, nullptr, {sticker});
    ASSERT_FALSE(sticker->active);
    cam->update(frame(640, 480, 0, 2.5f));
    EXPECT_EQ(camera_item->frame_times[0], 2.5f);
    EXPECT_EQ(camera_item->frame_times[1], 0.02f);
    EXPECT_TRUE(sticker->active);
}

TEST_F(Camera, UpdateErrorsNameTheCameraUpdate) {
    overscan->set_value(0.0f);
    const auto cam = make();
    try {
        cam->update(frame(640, 480));
        FAIL() << "a projection without inverse should fail the update";
    } catch (const graphics_error& e) {
        EXPECT_EQ(e.message(), "Projection matrix was not invertible");
        EXPECT_EQ(e.contexts().back()->describe(), "zel::graphics::rendering::camera::update()");
    }
}

TEST_F(Camera, DepthIsNormalisedOverTheIncidentRadianceRangeUnlessClippedToTheCamera) {
    const auto clipped = make();
    clipped->update(frame(640, 480));
    EXPECT_EQ(clipped->z_normalization_near(), 0.5f);
    EXPECT_EQ(clipped->z_normalization_far(), 200.0f);

    const auto unclipped = make(nullptr, tree.group({{"zel_camera_properties",
                                                 tree.group({{"is_incident_radiance_texture_clipped_to_camera",
                                                              value_node(false)},
                                                             {"incident_radiance_texture_near_z", value_node(-2.0f)},
                                                             {"incident_radiance_texture_far_z", value_node(-50.0f)}})}}));
    unclipped->update(frame(640, 480));
    EXPECT_EQ(unclipped->z_normalization_near(), 2.0f);
    EXPECT_EQ(unclipped->z_normalization_far(), 50.0f);
    const auto scale_bias = unclipped->view_z_normalization_scale_bias();
    EXPECT_FLOAT_EQ(scale_bias[0], 1.0f / 48.0f);
    EXPECT_FLOAT_EQ(scale_bias[1], -2.0f / 48.0f);
}

TEST_F(Camera, ParametersAreFoundOnTheItemOrItsAncestors) {
    const auto weather = value_node(std::string("rain"));
    give_item(*root, tree.group({{"weather", weather}}));
    const auto cam = make(nullptr, tree.group({}));
    EXPECT_EQ(cam->find_parameter(symbols.get("weather")), weather);
    EXPECT_EQ(cam->find_parameter(symbols.get("nothing")), nullptr);
    EXPECT_NE(cam->camera_properties(), nullptr);
}

}  // namespace
}  // namespace zel::graphics::rendering
