// The point light: its 48-byte record and packed word, view-space position,
// per-frame values, parameter binding, shadow answers, and a light item
// that lacks one of its three parameters.
#include "engine/zel/graphics/rendering/unshadowed_omni_light.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/constant_writer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/tests/light_fixtures.hpp"
#include "engine/zel/math/float_conversion.hpp"

namespace zel::graphics::rendering {
namespace {

using float3 = math::vector<float, 3>;
using testing::animated_source;
using testing::constant_source;
using testing::properties_writer;

float3 warm(float t) { return float3{{1.0f, 0.5f + t, 0.25f}}; }
float doubled(float t) { return 2.0f * t; }
bool dynamic_from_one_second(float t) { return t >= 1.0f; }

struct record {
    float position_view[3];
    float range;
    float color_intensity[3];
    std::uint32_t packed;
    std::int32_t rt_shadow_index;
    std::uint8_t untouched[12];
};
static_assert(sizeof(record) == unshadowed_omni_light::record_size);

class OmniLight : public ::testing::Test {
protected:
    std::unique_ptr<unshadowed_omni_light> make(std::shared_ptr<light_properties> properties = nullptr,
                                                bool bind_all = true) {
        if (!properties) properties = properties_writer(symbols).build();
        auto l = std::make_unique<unshadowed_omni_light>(symbols, tables, *frame, properties, enabled);
        if (bind_all) {
            l->set_parameter_source(symbols.get("color"), constant_source(float3{{1.0f, 0.5f, 0.25f}}));
            l->set_parameter_source(symbols.get("intensity"), constant_source(2.0f));
            l->set_parameter_source(symbols.get("far_distance"), constant_source(12.0f));
        }
        return l;
    }

    // A camera placed by `placement`, as every view answers for its
    // world-to-view matrix.
    std::unique_ptr<light_view> camera_at(const math::matrix4& placement) {
        camera_lights.push_back(std::make_unique<testing::shadow_light>(
            symbols, std::vector{testing::orthographic(1.0f, 0.0f, 10.0f, true)}, placement));
        return std::make_unique<light_view>(symbols, *gpu.device, *camera_lights.back(), nullptr);
    }

    static record write(const unshadowed_omni_light& l) {
        std::array<std::uint8_t, 64> bytes;
        bytes.fill(0xCD);
        constant_writer writer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        l.write_light_record(writer);
        EXPECT_EQ(writer.offset(), 48);
        record r;
        std::memcpy(&r, bytes.data(), sizeof r);
        for (int i = 48; i < 64; ++i) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0xCD) << i;
        return r;
    }

    dx::testing::device_fixture gpu{1};
    symbol_table symbols;
    math::float_conversion tables;
    std::unique_ptr<item_coordinate_frame> frame = testing::fixed_frame(testing::translation(1.0f, 2.0f, 3.0f));
    std::shared_ptr<basic_parameter_source<bool>> enabled_source = constant_source(true);
    parameter<bool> enabled{enabled_source};
    std::vector<std::unique_ptr<testing::shadow_light>> camera_lights;
};

TEST_F(OmniLight, TheRecordIsFortyEightBytesWithThePackedWordAndNoRayTracedShadowSlot) {
    const auto l = make();
    const auto camera = camera_at(math::matrix4::identity());
    l->update(0.0f);
    l->update_view_position(*camera);
    const record r = write(*l);
    EXPECT_EQ(r.position_view[0], 1.0f);
    EXPECT_EQ(r.position_view[1], 2.0f);
    EXPECT_EQ(r.position_view[2], 3.0f);
    EXPECT_EQ(r.range, 12.0f);
    EXPECT_EQ(r.color_intensity[0], 2.0f);
    EXPECT_EQ(r.color_intensity[1], 1.0f);
    EXPECT_EQ(r.color_intensity[2], 0.5f);
    // Half of 4.0 is 0x4400; mode 0; specular on.
    EXPECT_EQ(r.packed, 0x44000001u);
    EXPECT_EQ(r.rt_shadow_index, -1);
    for (std::uint8_t b : r.untouched) EXPECT_EQ(b, 0xCD);

    l->set_rt_shadow_index(3);
    EXPECT_EQ(write(*l).rt_shadow_index, 3);
}

TEST_F(OmniLight, ThePackedWordCarriesFalloffModeAndSpecular) {
    struct packing_case {
        float falloff;
        int mode;
        bool specular;
        std::uint32_t packed;
    };
    const packing_case cases[] = {
        {4.0f, 0, true, 0x44000001u},
        {1.0f, 4, false, 0x3C000400u},
        {2.5f, 2, true, 0x41000201u},
        {0.0f, 3, false, 0x00000300u},
    };
    for (const auto& c : cases) {
        const auto l = make(properties_writer(symbols)
                                .with("falloff_exponent", c.falloff)
                                .with("attenuation_mode", c.mode)
                                .with("is_specular_illumination_enabled", c.specular)
                                .build());
        EXPECT_EQ(l->packed_attenuation(), c.packed) << c.falloff << ", mode " << c.mode;
    }
}

TEST_F(OmniLight, TheViewPositionIsTheWorldPositionSeenByTheCamera) {
    const auto l = make();
    l->update_view_position(*camera_at(math::matrix4::identity()));
    EXPECT_EQ(l->position_view(), (float3{{1.0f, 2.0f, 3.0f}}));
    EXPECT_EQ(l->position_world(), (float3{{1.0f, 2.0f, 3.0f}}));
    // A camera five units up z sees the light two units in front of it.
    l->update_view_position(*camera_at(testing::translation(0.0f, 0.0f, 5.0f)));
    EXPECT_EQ(l->position_view(), (float3{{1.0f, 2.0f, -2.0f}}));
}

TEST_F(OmniLight, UpdateEvaluatesItsSourcesAndItsPropertiesAtTheTime) {
    const auto properties = properties_writer(symbols).build();
    const auto l = make(properties, false);
    const auto gi = std::make_shared<animated_source<bool>>(&dynamic_from_one_second);
    EXPECT_TRUE(l->set_parameter_source(symbols.get("color"), std::make_shared<animated_source<float3>>(&warm)));
    EXPECT_TRUE(l->set_parameter_source(symbols.get("intensity"), constant_source(4.0f)));
    EXPECT_TRUE(l->set_parameter_source(symbols.get("far_distance"), std::make_shared<animated_source<float>>(&doubled)));
    EXPECT_TRUE(l->set_parameter_source(symbols.get("is_dynamic_gi"), gi));
    EXPECT_FALSE(l->set_parameter_source(symbols.get("csm_cascade_count"), constant_source(2)));
    EXPECT_FALSE(l->set_parameter_source(symbols.get("cone_angle"), constant_source(1.0f)));

    l->update(0.5f);
    EXPECT_EQ(l->range(), 1.0f);
    EXPECT_EQ(l->color_intensity(), (float3{{4.0f, 4.0f, 1.0f}}));
    EXPECT_EQ(l->position_world(), (float3{{1.0f, 2.0f, 3.0f}}));
    EXPECT_EQ(gi->updates, 1);
    EXPECT_FALSE(l->is_dynamic_gi());
    l->update(1.5f);
    EXPECT_EQ(l->range(), 3.0f);
    EXPECT_TRUE(l->is_dynamic_gi());
}

TEST_F(OmniLight, ItCastsNoShadowAndIsAlwaysVisible) {
    const auto l = make();
    EXPECT_FALSE(l->casts_shadow_map());
    EXPECT_FALSE(l->is_ever_shadowed());
    EXPECT_FALSE(l->casts_particle_shadows());
    EXPECT_FALSE(l->is_directional());
    EXPECT_FALSE(l->is_frustum());
    EXPECT_FALSE(l->is_unbounded());
    EXPECT_FALSE(l->needs_shadow_map_redraw());
    EXPECT_TRUE(l->is_visible());
    EXPECT_EQ(l->projection(0), nullptr);
    EXPECT_EQ(l->view_for_shadow_map(), nullptr);
    EXPECT_EQ(l->shadow_texture(), nullptr);
    EXPECT_EQ(l->coordinate_frame(), frame.get());
    EXPECT_NE(l->properties(), nullptr);
    EXPECT_FALSE(l->is_dynamic_gi());

    EXPECT_FALSE(l->is_updated_globally());
    l->set_updated_globally(true);
    EXPECT_TRUE(l->is_updated_globally());
}

TEST_F(OmniLight, EnabledNeedsTheItemsEnabledValueAndTheActiveFlag) {
    const auto l = make();
    EXPECT_TRUE(l->is_enabled());
    enabled_source->set_value(false);
    EXPECT_FALSE(l->is_enabled());
    enabled_source->set_value(true);
    l->set_active(false);
    EXPECT_FALSE(l->is_enabled());
}

TEST_F(OmniLight, AnItemLackingAParameterIsReportedByNameInsteadOfCrashingTheFirstUpdate) {
    for (const char* missing : {"color", "intensity", "far_distance"}) {
        const auto l = make(nullptr, false);
        if (std::string(missing) != "color")
            l->set_parameter_source(symbols.get("color"), constant_source(float3{{1.0f, 1.0f, 1.0f}}));
        if (std::string(missing) != "intensity") l->set_parameter_source(symbols.get("intensity"), constant_source(1.0f));
        if (std::string(missing) != "far_distance")
            l->set_parameter_source(symbols.get("far_distance"), constant_source(1.0f));
        try {
            l->verify_parameters("root.lamp");
            ADD_FAILURE() << "no report for " << missing;
        } catch (const graphics_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"root.lamp\""), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + missing + "\""), std::string::npos) << message;
        }
        try {
            l->update(0.0f);
            ADD_FAILURE() << "update ran without " << missing;
        } catch (const graphics_error& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
    }
    // A source of another type binds nothing, which is reported the same way.
    const auto l = make();
    l->set_parameter_source(symbols.get("intensity"), constant_source(3));
    EXPECT_THROW(l->verify_parameters("root.lamp"), graphics_error);
    EXPECT_NO_THROW(make()->verify_parameters("root.lamp"));
}

}  // namespace
}  // namespace zel::graphics::rendering
