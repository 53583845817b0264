#pragma once
// An item's light-map settings as geometry loading reads them.
#include <string>
#include <vector>

namespace zel::graphics::assets {

struct light_map_settings {
    // The item has "zel_light_map".
    bool has_light_map = false;
    // Its "zel_lightmap_batch_id".
    std::string batch_name;
    // Its "zel_light_map_texture" names in order.
    std::vector<std::string> texture_names;
    std::string uv_set_name;
};

}  // namespace zel::graphics::assets
