#pragma once
// The per-item flags the geometry build reads from an item's parameter
// nodes: shadow caster, ray-traced shadow caster and shadow proxy. A
// missing node or parameter is never an error: the inherited default
// applies.
#include <string>

#include "engine/zel/graphics/assets/light_map_settings.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::graphics::assets {

// "zel_item_properties"/"is_shadow_caster", else the default.
bool read_is_shadow_caster(const scenestore::parameter_collection& item_nodes, bool inherited);
// "zel_item_properties"/"is_shadow_proxy", else the default.
bool read_is_shadow_proxy(const scenestore::parameter_collection& item_nodes, bool inherited);
// "zel_item_parameters": false when "does_cast_rt_shadow" (default when
// absent) is false, else its "is_visible" (true when absent); without the
// node the default. Always false with a "zel_transparency" or a
// "zel_gi_baking_exclude" node.
bool read_casts_rt_shadow(const scenestore::parameter_collection& item_nodes, bool inherited);
// A mesh's "zel_light_map" node: the batch (its "zel_lightmap_batch_id",
// else its "zel_light_map_texture") in `batch_name`, and one light-map UV
// stream file per sub-mesh (uv_name0, uv_name1, ... up to the first
// missing index, else "zel_uv_name") in `texture_names`. A node naming no
// batch or no stream file is malformed content: any_error naming the item.
light_map_settings read_light_map_settings(const scenestore::parameter_collection& nodes,
                                           const std::string& item_name);
// The item's nodes hold "zel_soft_body".
bool is_soft_body(const scenestore::parameter_collection& item_nodes);

}  // namespace zel::graphics::assets
