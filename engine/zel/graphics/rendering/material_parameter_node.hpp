#pragma once
// One parameter node per material, merged from the parameters of its
// material item and of its feature items, with the HDR colours the shader
// inputs read derived from their colour and intensity parameters.
#include <memory>

#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

// The scene-store parameters of a material's items; null for an item the
// material does not have.
struct material_item_parameters {
    const scenestore::parameter_collection* material = nullptr;
    const scenestore::parameter_collection* luminance = nullptr;
    const scenestore::parameter_collection* alpha_test = nullptr;
    const scenestore::parameter_collection* transparency = nullptr;
    const scenestore::parameter_collection* uv_animation = nullptr;
    const scenestore::parameter_collection* texture_blending = nullptr;
    const scenestore::parameter_collection* texture_detail = nullptr;
    const scenestore::parameter_collection* rgba_blend = nullptr;
    const scenestore::parameter_collection* glass = nullptr;
    const scenestore::parameter_collection* portal = nullptr;
    const scenestore::parameter_collection* pom = nullptr;
    const scenestore::parameter_collection* planet = nullptr;
};

// Adds the items' parameters in the order material, luminance, alpha test,
// transparency, uv animation, texture blending, texture detail, rgba
// blend, glass, portal, pom, planet; a later parameter of a name replaces
// an earlier one. With luminance: luminance_normal_hdr_color and
// luminance_grazing_hdr_color (colour × intensity); with a planet:
// luminance_grazing_hdr_color and atmosphere_hdr_color. A colour or
// intensity these need that is missing throws parameter_not_found.
std::shared_ptr<parameter_node> build_material_parameter_node(symbol_table& symbols,
                                                              const material_item_parameters& items);

}  // namespace zel::graphics::rendering
