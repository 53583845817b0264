#pragma once
// The primitive topologies a geometry is drawn with: plain triangle lists
// for the passes that never tessellate, and the main topology, a patch
// list when the material tessellates (four control points when the
// converted geometry has a patch index list, else its triangles as
// three-point patches).
#include <cstdint>

#include "engine/zel/graphics/rendering/tessellation_settings.hpp"

namespace zel::graphics::assets {

struct geometry_topology {
    static constexpr std::int32_t triangle_list = 4;
    static constexpr std::int32_t patch_list_3 = 35;
    static constexpr std::int32_t patch_list_4 = 36;

    std::int32_t plain = triangle_list;
    std::int32_t main = triangle_list;
    // Without tessellation one set of input-assembler bindings serves both.
    bool shared_bindings = true;
    // The main bindings draw the patch index list instead of the indices.
    bool uses_patch_indices = false;
};

geometry_topology topology_for(const rendering::tessellation_settings& settings);

}  // namespace zel::graphics::assets
