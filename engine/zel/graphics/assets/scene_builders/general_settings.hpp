#pragma once
// The scene's settings record: sizes of renderer resources and the extent of
// the light-clustering grid, read once from the scene's two settings items
// ("zel_general_settings", "zel_cluster_culling_parameters"), and the
// feature switches a scene may turn on or off.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::scenestore {
class scene;
class item;
}  // namespace zel::scenestore

namespace zel::graphics::rendering {
class rendering_options;
}

namespace zel::graphics::assets {

struct general_settings {
    std::int32_t abuffer_layer_count = 3;
    std::uint8_t uses_defaults = 1;
    std::uint8_t enable_shadowed_directional_light_support = 1;
    std::int32_t directional_light_shadow_map_size = 1024;
    std::int32_t cluster_radius_x = 100;
    std::int32_t cluster_radius_y = 45;
    std::int32_t cluster_radius_z = 100;
};

// The first item of that exact name in the scene's item order (depth first
// from the root), null when there is none.
const scenestore::item* find_scene_item(const scenestore::scene& scene, const std::string& name);

// Defaults where the scene has no settings item. A settings item lacking one
// of its parameters throws scenestore::parameter_not_found_exception naming
// it; a shadow-map size text that is no number std::invalid_argument, one
// beyond int std::out_of_range.
general_settings read_general_settings(const scenestore::scene& scene);

// "1" to "4" select 512, 1024, 2048 and 4096; every other number 4096. Read
// as std::stoi reads (leading blanks and a sign allowed, stops at the first
// non-digit).
std::int32_t shadow_map_size_from_text(const std::string& text);

// When the settings item has a parameter of exactly that name, its value at
// time 0 goes to the switch (a locked switch keeps its own and tells no
// one); otherwise the switch is left alone.
void apply_scene_feature_switch(const scenestore::item& settings, rendering::rendering_options& options,
                                std::size_t switch_number, const std::string& parameter_name);

// The six switches a scene's general-settings item may set, by parameter
// name; nothing changes when the scene has no such item.
void apply_scene_feature_switches(const scenestore::scene& scene, rendering::rendering_options& options);

}  // namespace zel::graphics::assets
