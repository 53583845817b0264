// Tessellation settings from a material's scene-store parameters: when
// tessellation is off, which mode a material gets, which parameters the
// settings carry and the errors of a material without the switch.
#include "engine/zel/graphics/assets/tessellation_settings_builder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_feature_level.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/rendering/tests/material_set_fixtures.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"

namespace zel::graphics::assets {
namespace {

namespace ss = zel::scenestore;

template <class T>
std::shared_ptr<ss::parameter_node> value(const std::string& name, T v) {
    auto node = ss::make_parameter_node();
    node->name = name;
    node->value_source = std::make_shared<ss::constant_value_source<T>>(std::move(v));
    return node;
}

class tessellation_settings_test : public ::testing::Test {
protected:
    // A material named `name` with the switch (unless absent), a displacement
    // texture and one float parameter.
    std::shared_ptr<ss::parameter_node> material(const std::string& name, std::optional<bool> enabled) {
        auto m = ss::make_parameter_node();
        m->name = name;
        if (enabled) m->children.insert(m->children.end(), value("enable_detail_tessellation", *enabled));
        m->children.insert(m->children.end(), value<std::string>("displacement", "rock_height.dds"));
        m->children.insert(m->children.end(), value("displacement_scale", 0.25f));
        return m;
    }
    tessellation_settings_builder builder(bool enabled) {
        return tessellation_settings_builder(enabled, symbols, textures.function());
    }

    dx::testing::device_fixture f{1};
    symbol_table symbols;
    rendering::testing::device_texture_loader textures{*f.device};
};

TEST_F(tessellation_settings_test, switched_off_gives_mode_0_and_reads_nothing) {
    // Not even the missing switch is noticed.
    const rendering::tessellation_settings s = builder(false).build_tessellation(material("zel_phong", {}), true);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.quad_patches, 0u) << "a patch list is ignored";
    EXPECT_EQ(s.parameters, nullptr);
    EXPECT_EQ(s.displacement_texture.source(), nullptr);
    EXPECT_TRUE(textures.requested.empty());
}

TEST(tessellation_enabled, needs_feature_level_11_0_and_the_option) {
    const auto level_of = [](std::int32_t max_level) {
        platform::machine_description d;
        d.adapters[0].features.max_feature_level = max_level;
        const platform::scoped_machine machine(d);
        ID3D12Device* device = nullptr;
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_10_0, IID_PPV_ARGS(&device)), S_OK);
        auto level = std::make_unique<dx::dx_feature_level>(device);
        device->Release();
        return level;
    };
    EXPECT_FALSE(tessellation_enabled(*level_of(0xa100), true));
    EXPECT_TRUE(tessellation_enabled(*level_of(0xb000), true));
    EXPECT_FALSE(tessellation_enabled(*level_of(0xc100), false));
}

TEST_F(tessellation_settings_test, mode_by_material_name) {
    const struct {
        const char* name;
        int mode;
    } table[] = {
        {"zel_phong_tessellation", 2},
        {"zel_phong_tessellation_rough", 2},
        {"zel_phong", 1},
        {"rock", 1},
        {"", 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const rendering::tessellation_settings s = builder(true).build_tessellation(material(row.name, true), false);
        EXPECT_EQ(s.mode, row.mode);
        EXPECT_EQ(s.quad_patches, 0u);
        ASSERT_NE(s.displacement_texture.source(), nullptr);
        EXPECT_EQ(s.displacement_texture.source()->value(), textures.made.back());
    }
    EXPECT_EQ(textures.requested.back(), "rock_height.zelasset");
}

TEST_F(tessellation_settings_test, switch_off_keeps_the_parameters_without_a_texture) {
    const rendering::tessellation_settings s = builder(true).build_tessellation(material("rock", false), true);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.quad_patches, 1u);
    ASSERT_NE(s.parameters, nullptr);
    EXPECT_NE(s.parameters->find(symbols.get("displacement_scale")), nullptr);
    EXPECT_NE(s.parameters->find(symbols.get("enable_detail_tessellation")), nullptr);
    EXPECT_EQ(s.parameters->find(symbols.get("displacement_texture")), nullptr);
    EXPECT_EQ(s.displacement_texture.source(), nullptr);
    EXPECT_TRUE(textures.requested.empty());
}

TEST_F(tessellation_settings_test, an_empty_material_is_untessellated) {
    const rendering::tessellation_settings s = builder(true).build_tessellation(nullptr, true);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.quad_patches, 1u);
    ASSERT_NE(s.parameters, nullptr);
    EXPECT_TRUE(s.parameters->children().empty());
}

TEST_F(tessellation_settings_test, errors_of_incomplete_materials) {
    try {
        builder(true).build_tessellation(material("rock", {}), false);
        FAIL() << "expected the missing switch";
    } catch (const exceptions::any_error& e) {
        EXPECT_EQ(std::string(e.what()), "\"enable_detail_tessellation\" parameter not found");
    }
    auto no_map = material("rock", true);
    no_map->children = ss::parameter_collection();
    no_map->children.insert(no_map->children.end(), value("enable_detail_tessellation", true));
    EXPECT_THROW(builder(true).build_tessellation(no_map, false), ss::parameter_not_found_exception);
    auto empty_map = material("rock", true);
    (*empty_map->children.find("displacement"))->value_source =
        std::make_shared<ss::constant_value_source<std::string>>("");
    EXPECT_THROW(builder(true).build_tessellation(empty_map, false), ss::parameter_value_invalid_exception);
}

// A material parameter named "displacement_texture" replaces the texture
// made from "displacement".
TEST_F(tessellation_settings_test, a_material_displacement_texture_parameter_wins) {
    auto m = material("rock", true);
    m->children.insert(m->children.end(), value<std::string>("displacement_texture", "other.dds"));
    const rendering::tessellation_settings s = builder(true).build_tessellation(m, false);
    ASSERT_NE(s.displacement_texture.node(), nullptr);
    EXPECT_EQ(s.displacement_texture.node(), s.parameters->find(symbols.get("displacement_texture")));
    // The replacing child holds the text, not a texture: the parameter has no
    // texture source.
    EXPECT_EQ(s.displacement_texture.source(), nullptr);
}

TEST(starts_with, compares_whole_prefixes) {
    EXPECT_TRUE(starts_with("abc", "abc"));
    EXPECT_TRUE(starts_with("abcd", "abc"));
    EXPECT_FALSE(starts_with("ab", "abc"));
    EXPECT_TRUE(starts_with("x", ""));
}

}  // namespace
}  // namespace zel::graphics::assets
