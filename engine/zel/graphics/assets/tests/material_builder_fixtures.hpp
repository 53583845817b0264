#pragma once
// Scene-store materials for the material builder tests: feature items with
// constant parameters, and a builder over the project's material documents
// on the stand-in device.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/quesna_material_builder.hpp"
#include "engine/zel/graphics/assets/tests/material_test_support.hpp"
#include "engine/zel/graphics/rendering/scene_material_table.hpp"
#include "engine/zel/graphics/rendering/tests/material_set_fixtures.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/material.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::graphics::assets::testing {

namespace ss = scenestore;
using float3 = math::vector<float, 3>;

// One feature item: a named scene-store parameter whose children are its
// parameters.
class item {
public:
    explicit item(std::string name) : node(ss::make_parameter_node()) { node->name = std::move(name); }

    template <class T>
    item& with(const char* name, T value) {
        auto child = ss::make_parameter_node();
        child->name = name;
        child->set_source(std::make_shared<ss::constant_value_source<T>>(std::move(value)));
        node->children.insert(node->children.end(), child);
        return *this;
    }
    item& text(const char* name, const char* value) { return with(name, std::string(value)); }

    std::shared_ptr<ss::parameter_node> node;
};

inline item material_item(const char* diffuse = "rock_d.dds") {
    item i("zel_material");
    i.with("diffuse_color", float3{{0.5f, 0.25f, 1.0f}})
        .with("height_scale", 0.125f)
        .with("roughness_multiplier", 1.0f)
        .with("roughness_bias", 0.0f)
        .text("diffuse", diffuse)
        .text("normal", "rock_n.dds");
    return i;
}

inline item luminance_item(bool enabled = true) {
    item i("zel_luminance");
    i.with("enable_luminance", enabled)
        .with("luminance_normal_color", float3{{1, 1, 1}})
        .with("luminance_normal_intensity", 2.0f)
        .with("luminance_grazing_color", float3{{1, 0, 0}})
        .with("luminance_grazing_intensity", 1.0f)
        .with("luminance_interpolation_exponent", 3.0f)
        .text("luminance", "glow.dds");
    return i;
}

inline item transparency_item() {
    item i("zel_transparency");
    i.with("transparency", 0.5f).text("transparency_map", "alpha.dds");
    return i;
}

inline item planet_item() {
    item i("zel_planet");
    i.with("luminance_normal_intensity", 1.0f)
        .with("luminance_grazing_color", float3{{1, 1, 1}})
        .with("luminance_grazing_intensity", 1.0f)
        .with("luminance_interpolation_exponent", 2.0f)
        .with("atmosphere_scale", 1.0f)
        .with("atmosphere_interpolation_interval_scale", 1.0f)
        .with("atmosphere_interpolation_exponent", 1.0f)
        .with("atmosphere_color", float3{{0, 0, 1}})
        .with("atmosphere_intensity", 1.0f)
        .text("luminance_cubemap", "night.dds");
    return i;
}

inline item properties_item(bool double_faced, bool depth_only = false, bool ssr_depth_only = false) {
    item i("zel_material_properties");
    i.with("is_double_faced", double_faced)
        .with("is_depth_only_enabled", depth_only)
        .with("is_ssr_depth_only_enabled", ssr_depth_only);
    return i;
}

inline std::shared_ptr<ss::material> scene_material(const std::string& name, const std::vector<item>& items) {
    auto m = std::make_shared<ss::material>();
    m->name = name;
    for (const item& i : items) m->parameters.insert(m->parameters.end(), i.node);
    return m;
}

// A builder over the project's material documents, on a one-node device,
// with textures made for every name asked for.
struct builder_fixture {
    explicit builder_fixture(const material_builder_settings& settings = {})
        : builder(std::make_unique<quesna_material_builder>(*device.device, loader, symbols, textures.function(),
                                                            settings)) {}

    rendering::material_shader_slots shaders(const std::string& name) {
        return builder->materials().at(name)->shaders();
    }

    dx::testing::device_fixture device{1};
    symbol_table symbols;
    asset_loader loader{symbols, project_content().string(), nullptr};
    rendering::testing::device_texture_loader textures{*device.device};
    rendering::scene_material_table table{*device.device};
    std::unique_ptr<quesna_material_builder> builder;
};

}  // namespace zel::graphics::assets::testing
