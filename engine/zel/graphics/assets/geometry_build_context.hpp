#pragma once
// What geometry building gets for one material of a mesh: the material, the
// item's flags and light-map fields, and the values the item builder passes
// through.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zel {
class progress_report;
}
namespace zel::scenestore {
class parameter_collection;
}
namespace zel::graphics::rendering {
class material;
}

namespace zel::graphics::assets {

// The item's properties that geometry loading reads.
struct geometry_item_flags {
    bool is_shadow_caster = true;
    bool does_item_cast_rt_shadow = true;
    bool is_shadow_proxy = false;
};

struct geometry_build_context {
    std::array<const void*, 2> pass_through{};
    progress_report* progress = nullptr;
    std::shared_ptr<rendering::material> material;
    // May be empty.
    std::shared_ptr<rendering::material> alternative_material;
    const scenestore::parameter_collection* item_parameters = nullptr;
    geometry_item_flags flags;
    // Handed on to geometry building unchanged.
    const std::int32_t* three = nullptr;
    bool has_light_map = false;
    std::string light_map_batch_name;
    std::vector<std::string> light_map_texture_names;
    // The light-map texture the next loaded asset takes.
    std::int32_t light_map_texture_index = 0;
};

}  // namespace zel::graphics::assets
