#pragma once
// The item properties a scene item hands on to its children, and the per-
// item steps that read and change them: the shadow and global-illumination
// flags of "zel_item_properties", the scene's single
// "zel_global_illumination" group, the level-of-detail bias, the
// visibility parameter, the exclusion from the precomputed visibility data
// and the procedural transformations of generated pieces.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/math/float3.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::scenestore {
class item;
}
namespace zel::graphics::rendering {
class transformation;
}

namespace zel::graphics::assets {

struct inherited_item_properties {
    bool is_shadow_caster = true;
    bool does_item_cast_rt_shadow = true;
    bool is_shadow_proxy = false;
    bool is_global_illumination = false;
    // Shared down the tree until an item brings its own.
    std::shared_ptr<parameter<bool>> is_visible = std::make_shared<parameter<bool>>(true);
    std::shared_ptr<parameter<float>> lod_bias = std::make_shared<parameter<float>>(0.0f);
};

class item_properties_reader {
public:
    // `global_illumination` is the scene's slot for its one
    // "zel_global_illumination" group.
    item_properties_reader(symbol_table& symbols, std::shared_ptr<parameter_node>& global_illumination);

    // Steps of one item's build, in order: the three flags (read once, the
    // inherited values as defaults), the global-illumination flag, the
    // level-of-detail bias and the visibility parameter, which is appended
    // to the scene's list when the item has "zel_item_properties". A second
    // "zel_global_illumination" in the scene fails the engine check.
    void update(inherited_item_properties& properties, parameter_node& item_parameters,
                std::vector<parameter<bool>>& scene_visibility);

    void evaluate_is_global_illumination(inherited_item_properties& properties, const parameter_node& item_parameters);

private:
    symbol_table& symbols_;
    std::shared_ptr<parameter_node>& global_illumination_;
    symbol item_properties_, is_shadow_caster_, does_item_cast_rt_shadow_, is_shadow_proxy_, is_visible_,
        is_global_illumination_, global_illumination_key_, geometry_lod_, lod_bias_;
};

// Only items that are constantly visible, not marked
// "zel_umbra_tome_exclude" and whose parent is not excluded take part in the
// precomputed visibility data.
bool is_excluded_from_visibility_data(bool parent_excluded, const scenestore::item& item,
                                      parameter<bool>& visibility);

// The transformation of a generated piece of the given kind: 1 a boid over
// the item's placement at time 0 and the point, 2 and 7 three steps, 3 a
// shard over the item's placement, 4 and 6 a crystal backbone, 5 two steps,
// every other kind one step.
std::shared_ptr<rendering::transformation> make_procedural_transformation(const scenestore::item& item,
                                                                          const math::float3& point,
                                                                          std::int32_t kind);

}  // namespace zel::graphics::assets
