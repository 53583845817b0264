#include "engine/zel/graphics/assets/scene_builders/general_settings.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scene.hpp"

namespace zel::graphics::assets {
namespace {

const scenestore::item* find_in(const scenestore::item& item, const std::string& name) {
    if (item.name() == name) return &item;
    for (const auto& child : item.children) {
        if (!child) continue;
        if (const auto* found = find_in(*child, name)) return found;
    }
    return nullptr;
}

template <class T>
T value_at_zero(const scenestore::parameter_collection& parameters, const std::string& name) {
    scenestore::constant_value<T> holder;
    holder.set_source(parameters.value_source(name));
    return holder.value();
}

}  // namespace

const scenestore::item* find_scene_item(const scenestore::scene& scene, const std::string& name) {
    return scene.root ? find_in(*scene.root, name) : nullptr;
}

std::int32_t shadow_map_size_from_text(const std::string& text) {
    switch (std::stoi(text)) {
    case 1: return 512;
    case 2: return 1024;
    case 3: return 2048;
    default: return 4096;
    }
}

general_settings read_general_settings(const scenestore::scene& scene) {
    general_settings settings;
    if (const auto* item = find_scene_item(scene, "zel_general_settings")) {
        const auto& parameters = item->parameters;
        settings.abuffer_layer_count = std::min(value_at_zero<int>(parameters, "abuffer_layer_count"), 4);
        settings.enable_shadowed_directional_light_support =
            value_at_zero<bool>(parameters, "enable_shadowed_directional_light_support") ? 1 : 0;
        settings.uses_defaults = 0;
        settings.directional_light_shadow_map_size =
            shadow_map_size_from_text(value_at_zero<std::string>(parameters, "directional_light_shadow_map_size"));
    }
    if (const auto* item = find_scene_item(scene, "zel_cluster_culling_parameters")) {
        settings.cluster_radius_x = value_at_zero<int>(item->parameters, "radius_x");
        settings.cluster_radius_y = value_at_zero<int>(item->parameters, "radius_y");
        settings.cluster_radius_z = value_at_zero<int>(item->parameters, "radius_z");
    }
    return settings;
}

void apply_scene_feature_switch(const scenestore::item& settings, rendering::rendering_options& options,
                                std::size_t switch_number, const std::string& parameter_name) {
    if (settings.parameters.find(parameter_name) == settings.parameters.end()) return;
    // set_switch keeps a locked switch and tells its observers otherwise.
    options.set_switch(switch_number, value_at_zero<bool>(settings.parameters, parameter_name));
}

void apply_scene_feature_switches(const scenestore::scene& scene, rendering::rendering_options& options) {
    static const std::array<std::pair<std::size_t, const char*>, 6> switches{{
        {0, "rendering_features_enable_illumination_reflections"},
        {1, "rendering_features_enable_ssr"},
        {2, "rendering_features_enable_transparency"},
        {21, "rendering_features_enable_high_quality_ssr"},
        {20, "rendering_features_enable_specular_switch"},
        {35, "rendering_features_enable_sph_fluids"},
    }};
    const auto* settings = find_scene_item(scene, "zel_general_settings");
    if (!settings) return;
    for (const auto& [number, name] : switches) apply_scene_feature_switch(*settings, options, number, name);
}

}  // namespace zel::graphics::assets
