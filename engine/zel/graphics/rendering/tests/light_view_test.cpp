// The view a shadow-casting light is drawn from: target mappings in both
// clip conventions, the fixed clip range, cascades and the current cascade,
// the history-free matrices, its errors, and its constant blocks uploaded
// into a GPU stream on the stand-in.
#include "engine/zel/graphics/rendering/light_view.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/constant_stream_source.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/tests/light_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/memory_constant_buffer.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering {
namespace {

using math::matrix4;
using float4 = std::array<float, 4>;
using testing::orthographic;
using testing::perspective;
using testing::shadow_light;

float4 apply(const matrix4& m, const float4& p) {
    float4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(r)] += m[r][c] * p[static_cast<std::size_t>(c)];
    return out;
}

float4 divided(const float4& p) { return {p[0] / p[3], p[1] / p[3], p[2] / p[3], 1.0f}; }

void expect_point(const float4& actual, const float4& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", component " << i;
}

void expect_matrix(const matrix4& a, const matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a[r][c], b[r][c]) << r << ", " << c;
}

// A light turned a quarter round y and moved, so world and view differ.
matrix4 placement() {
    matrix4 m = math::matrix4::identity();
    m[0][0] = 0.0f;
    m[0][2] = 1.0f;
    m[2][0] = -1.0f;
    m[2][2] = 0.0f;
    m[0][3] = 3.0f;
    m[1][3] = -2.0f;
    m[2][3] = 7.0f;
    return m;
}

view_update_parameters target(int width, int height) { return {5.0f, 0.0f, width, height, 0}; }

class LightView : public ::testing::Test {
protected:
    shadow_light& light_with(std::vector<std::shared_ptr<projection_matrix>> cascades) {
        lights.push_back(std::make_unique<shadow_light>(symbols, std::move(cascades), placement()));
        return *lights.back();
    }

    dx::testing::device_fixture gpu{1};
    symbol_table symbols;
    std::vector<std::unique_ptr<shadow_light>> lights;
};

TEST_F(LightView, WithTheDirect3DConventionClipCornersLandOnTheTargetCornersAndBack) {
    for (const bool perspective_cascade : {false, true}) {
        const auto projection =
            perspective_cascade ? perspective(1.2f, 0.5f, 40.0f, true) : orthographic(8.0f, 0.5f, 40.0f, true);
        shadow_light& l = light_with({projection});
        light_view v(symbols, *gpu.device, l, nullptr);
        ASSERT_TRUE(v.direct3d_convention());
        v.update(target(1024, 1024));
        const matrix4 clip_to_world = *math::inverse(v.world_to_view_clip_matrix());
        struct corner_case {
            float4 clip;
            float4 target;
        };
        const corner_case corners[] = {
            {{-1.0f, 1.0f, 0.25f, 1.0f}, {0.0f, 0.0f, 0.25f, 1.0f}},
            {{1.0f, -1.0f, 0.75f, 1.0f}, {1024.0f, 1024.0f, 0.75f, 1.0f}},
            {{0.0f, 0.0f, 0.5f, 1.0f}, {512.0f, 512.0f, 0.5f, 1.0f}},
        };
        for (const auto& c : corners) {
            const float4 world = divided(apply(clip_to_world, c.clip));
            const std::string what = std::string(perspective_cascade ? "perspective" : "orthographic");
            expect_point(divided(apply(v.world_to_target_matrix(), world)), c.target, 2e-3f, what + " to target");
            const float4 view_point = divided(apply(v.world_to_view_matrix(), world));
            expect_point(divided(apply(v.target_to_view_matrix(), c.target)), view_point, 2e-3f, what + " to view");
        }
    }
}

TEST_F(LightView, WithoutTheDirect3DConventionTargetDepthRunsFromZeroToOneAndYUp) {
    shadow_light& l = light_with({orthographic(8.0f, 0.5f, 40.0f, false)});
    light_view v(symbols, *gpu.device, l, nullptr, false);
    EXPECT_FALSE(v.direct3d_convention());
    v.update(target(256, 128));
    const matrix4 clip_to_world = *math::inverse(v.world_to_view_clip_matrix());
    struct depth_case {
        float4 clip;
        float4 target;
    };
    const depth_case cases[] = {
        {{-1.0f, -1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {256.0f, 128.0f, 1.0f, 1.0f}},
        {{0.0f, 0.5f, 0.0f, 1.0f}, {128.0f, 96.0f, 0.5f, 1.0f}},
    };
    for (const auto& c : cases) {
        const float4 world = divided(apply(clip_to_world, c.clip));
        expect_point(apply(v.world_to_target_matrix(), world), c.target, 1e-3f, "to target");
        expect_point(apply(v.target_to_view_matrix(), c.target), apply(v.world_to_view_matrix(), world), 1e-3f,
                     "to view");
    }
    // The near-plane box is taken at clip depth −1 in this convention.
    const auto box = v.clip_plane_box();
    EXPECT_NEAR(box[2], -0.5f, 1e-4f);
    EXPECT_NEAR(box[3], 8.0f, 1e-4f);
}

TEST_F(LightView, ClipDistancesAreZeroAndOneWhateverTheLightWhileDepthNormalisationFollowsItsProjection) {
    const auto projection = orthographic(4.0f, 2.0f, 50.0f, true);
    shadow_light& l = light_with({projection});
    light_view v(symbols, *gpu.device, l, nullptr);
    v.update(target(512, 512));
    EXPECT_EQ(v.near_clip_distance(), 0.0f);
    EXPECT_EQ(v.far_clip_distance(), 1.0f);
    EXPECT_EQ(v.z_normalization_near(), 0.0f);
    EXPECT_EQ(v.z_normalization_far(), 1.0f);
    const auto scale_bias = v.view_z_normalization_scale_bias();
    EXPECT_FLOAT_EQ(scale_bias[0], -1.0f / 48.0f);
    EXPECT_FLOAT_EQ(scale_bias[1], -2.0f / 48.0f);
    const auto box = v.clip_plane_box();
    EXPECT_NEAR(box[0], 0.0f, 1e-5f);
    EXPECT_NEAR(box[2], -2.0f, 1e-4f);
    EXPECT_NEAR(box[3], 4.0f, 1e-5f);
    EXPECT_NEAR(box[4], 4.0f, 1e-5f);
    EXPECT_EQ(v.target_size(), (math::vector<float, 2>{{512.0f, 512.0f}}));
}

TEST_F(LightView, ItHasNoHistoryNoJitterAndNoCameraSettings) {
    shadow_light& l = light_with({orthographic(4.0f, 1.0f, 30.0f, true)});
    light_view v(symbols, *gpu.device, l, nullptr);
    v.update(target(512, 512));
    expect_matrix(v.previous_world_to_view_matrix(), v.world_to_view_matrix());
    expect_matrix(v.previous_world_to_view_clip_matrix(), v.world_to_view_clip_matrix());
    expect_matrix(v.no_jitter_world_to_view_clip_matrix(), v.world_to_view_clip_matrix());
    expect_matrix(v.no_jitter_previous_world_to_view_clip_matrix(), v.world_to_view_clip_matrix());
    expect_matrix(v.no_jitter_target_to_view_matrix(), v.target_to_view_matrix());
    expect_matrix(v.no_jitter_view_to_view_clip_matrix(), v.view_to_view_clip_matrix());
    expect_matrix(v.view_to_view_clip_matrix(), l.cascades_[0]->value());
    expect_matrix(v.view_clip_to_view_matrix(), l.cascades_[0]->inverse());
    expect_matrix(v.pan_scan_matrix(), matrix4::identity());
    expect_matrix(v.view_to_world_matrix(), placement());
    expect_matrix(v.world_to_view_clip_matrix(),
                  math::multiply(l.cascades_[0]->value(), *math::inverse(placement())));
    EXPECT_EQ(v.coordinate_frame(), &l.frame_->frame);
    EXPECT_EQ(v.camera_properties(), nullptr);
    EXPECT_EQ(v.find_parameter(symbols.get("anything")), nullptr);
    try {
        (void)v.projection_scale();
        ADD_FAILURE() << "projection_scale answered";
    } catch (const graphics_error& e) {
        EXPECT_EQ(std::string(e.what()), "todo");
    }
}

TEST_F(LightView, UpdateAndUploadVisitEveryCascadeAndLeaveTheFirstCurrent) {
    shadow_light& l = light_with({orthographic(1.0f, 0.5f, 10.0f, true), orthographic(2.0f, 0.5f, 20.0f, true),
                                  orthographic(4.0f, 0.5f, 40.0f, true)});
    light_view v(symbols, *gpu.device, l, nullptr);
    ASSERT_EQ(v.get_cascades_count(), 3);
    v.set_current_cascade(2);
    v.update(target(1024, 1024));
    EXPECT_EQ(v.current_cascade(), 0);
    for (int i = 0; i < 3; ++i) {
        v.set_current_cascade(i);
        expect_matrix(v.view_to_view_clip_matrix(), l.cascades_[static_cast<std::size_t>(i)]->value());
        EXPECT_NEAR(v.clip_plane_box()[3], static_cast<float>(1 << i), 1e-5f) << i;
    }
    testing::memory_constant_buffer buffer;
    v.write_constants(buffer);
    EXPECT_EQ(v.current_cascade(), 0);
    EXPECT_THROW(v.set_current_cascade(3), graphics_error);
    EXPECT_THROW(v.set_current_cascade(-1), graphics_error);
    EXPECT_EQ(v.current_cascade(), 0);
}

TEST_F(LightView, ALightWithoutCascadesOrProjectionsIsRefused) {
    {
        shadow_light& l = light_with({orthographic(1.0f, 0.5f, 10.0f, true)});
        l.properties_ = testing::properties_writer(symbols).with("csm_cascade_count", 0).build();
        try {
            light_view v(symbols, *gpu.device, l, nullptr);
            ADD_FAILURE() << "a view without cascades was made";
        } catch (const graphics_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"csm_cascade_count\" is 0"), std::string::npos) << e.what();
        }
    }
    shadow_light& l = light_with({orthographic(1.0f, 0.5f, 10.0f, true)});
    l.properties_ = testing::properties_writer(symbols).with("csm_cascade_count", 2).build();
    try {
        light_view v(symbols, *gpu.device, l, nullptr);
        ADD_FAILURE() << "a cascade without projection was taken";
    } catch (const graphics_error& e) {
        EXPECT_NE(std::string(e.what()).find("cascade 1"), std::string::npos) << e.what();
    }
}

TEST_F(LightView, ItsVolumeIsTheLightsCullingVolume) {
    shadow_light& l = light_with({orthographic(1.0f, 0.5f, 10.0f, true)});
    auto volume = std::make_shared<math::volume_frustum>(true);
    volume->active_mask = 0x3F0;
    light_view v(symbols, *gpu.device, l, volume);
    EXPECT_EQ(v.volume(), volume);
    EXPECT_EQ(v.frustum().active_mask, 0x3F0u);
}

// On the stand-in device: three cascades upload three blocks into one GPU
// stream, and each cascade's address reads back its own matrices.
TEST_F(LightView, ThreeCascadesUploadThreeBlocksIntoAGpuStream) {
    shadow_light& l = light_with({orthographic(1.0f, 0.5f, 10.0f, true), orthographic(2.0f, 0.5f, 20.0f, true),
                                  orthographic(4.0f, 0.5f, 40.0f, true)});
    light_view v(symbols, *gpu.device, l, nullptr);
    v.update(target(2048, 1024));
    constant_stream_source stream(*gpu.device, 16384, 256);
    v.write_constants(stream);
    EXPECT_EQ(v.current_cascade(), 0);

    const buffer& ring = stream.stream().gpu_buffer();
    const std::uint64_t ring_address = ring.gpu_addresses().afr_data(0);
    const auto* ring_bytes = reinterpret_cast<const std::uint8_t*>(
        platform::d3d12::resource_bytes(dx::native_ptr<ID3D12Resource>(ring.native().afr_data(0))));
    std::vector<std::uint64_t> addresses;
    for (int i = 0; i < 3; ++i) {
        v.set_current_cascade(i);
        const std::uint64_t address = v.current_constants_address();
        std::uint64_t for_node = 0;
        v.constants_address(for_node, 0);
        EXPECT_EQ(for_node, address);
        for (std::uint64_t earlier : addresses) EXPECT_NE(address, earlier);
        addresses.push_back(address);
        ASSERT_GE(address, ring_address);
        const std::uint8_t* block = ring_bytes + (address - ring_address);

        // "WorldToViewClipMatrix" is the fourth matrix of the block,
        // "TargetSize" follows the eleven matrices and four planes.
        matrix4 world_to_view_clip;
        std::memcpy(world_to_view_clip.elements, block + 3 * 64, sizeof(world_to_view_clip.elements));
        expect_matrix(world_to_view_clip, v.world_to_view_clip_matrix());
        float size[2];
        std::memcpy(size, block + 768, sizeof size);
        EXPECT_EQ(size[0], 2048.0f);
        EXPECT_EQ(size[1], 1024.0f);
        EXPECT_EQ(&v.view_constant_table(), &v.view_constant_table());
        EXPECT_NE(v.view_constant_table().find(symbols.get("WorldToViewClipMatrix")), nullptr);
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
