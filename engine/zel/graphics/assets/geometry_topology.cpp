#include "engine/zel/graphics/assets/geometry_topology.hpp"

namespace zel::graphics::assets {

geometry_topology topology_for(const rendering::tessellation_settings& settings) {
    geometry_topology topology;
    if (settings.mode == rendering::no_tessellation) return topology;
    const bool quads = settings.quad_patches != 0;
    topology.main = quads ? geometry_topology::patch_list_4 : geometry_topology::patch_list_3;
    topology.shared_bindings = false;
    topology.uses_patch_indices = quads;
    return topology;
}

}  // namespace zel::graphics::assets
