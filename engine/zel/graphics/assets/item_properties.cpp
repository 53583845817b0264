#include "engine/zel/graphics/assets/item_properties.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"

namespace zel::graphics::assets {

namespace {

const scenestore::parameter_node* node(const scenestore::parameter_collection& nodes, const char* name) {
    const auto it = nodes.find(name);
    return it == nodes.end() ? nullptr : it->get();
}

bool flag(const scenestore::parameter_node* owner, const char* name, bool fallback) {
    if (!owner) return fallback;
    const scenestore::parameter_node* parameter = node(owner->children, name);
    return parameter ? scenestore::bool_at_time_zero(*parameter) : fallback;
}

std::string text(const scenestore::parameter_node& parameter) {
    scenestore::constant_value<std::string> holder;
    holder.set_source(parameter.value_source);
    return holder.value();
}

}  // namespace

light_map_settings read_light_map_settings(const scenestore::parameter_collection& nodes,
                                           const std::string& item_name) {
    light_map_settings settings;
    const scenestore::parameter_node* light_map = node(nodes, "zel_light_map");
    if (!light_map) return settings;
    settings.has_light_map = true;
    const scenestore::parameter_node* batch = node(light_map->children, "zel_lightmap_batch_id");
    if (!batch) batch = node(light_map->children, "zel_light_map_texture");
    if (!batch)
        throw exceptions::any_error("Light map of item \"" + item_name +
                                    "\" has neither \"zel_lightmap_batch_id\" nor \"zel_light_map_texture\"");
    settings.batch_name = text(*batch);
    for (int i = 0;; ++i) {
        const std::string key = "uv_name" + std::to_string(i);
        const scenestore::parameter_node* uv = node(light_map->children, key.c_str());
        if (!uv) break;
        settings.texture_names.push_back(text(*uv));
    }
    if (settings.texture_names.empty()) {
        const scenestore::parameter_node* uv = node(light_map->children, "zel_uv_name");
        if (!uv)
            throw exceptions::any_error("Light map of item \"" + item_name +
                                        "\" has neither \"uv_name0\" nor \"zel_uv_name\"");
        settings.texture_names.push_back(text(*uv));
    }
    return settings;
}

bool read_is_shadow_caster(const scenestore::parameter_collection& item_nodes, bool inherited) {
    return flag(node(item_nodes, "zel_item_properties"), "is_shadow_caster", inherited);
}

bool read_is_shadow_proxy(const scenestore::parameter_collection& item_nodes, bool inherited) {
    return flag(node(item_nodes, "zel_item_properties"), "is_shadow_proxy", inherited);
}

bool read_casts_rt_shadow(const scenestore::parameter_collection& item_nodes, bool inherited) {
    const scenestore::parameter_node* parameters = node(item_nodes, "zel_item_parameters");
    bool candidate = inherited;
    if (parameters) candidate = flag(parameters, "does_cast_rt_shadow", inherited) && flag(parameters, "is_visible", true);
    if (node(item_nodes, "zel_transparency") || node(item_nodes, "zel_gi_baking_exclude")) return false;
    return candidate;
}

bool is_soft_body(const scenestore::parameter_collection& item_nodes) {
    return node(item_nodes, "zel_soft_body") != nullptr;
}

}  // namespace zel::graphics::assets
