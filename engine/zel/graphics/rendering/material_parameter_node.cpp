#include "engine/zel/graphics/rendering/material_parameter_node.hpp"

#include "engine/zel/graphics/rendering/scenestore_parameter_tree.hpp"
#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/graphics/scaled_vector3f_parameter_source.hpp"

namespace zel::graphics::rendering {
namespace {

void add(parameter_node& node, const scenestore::parameter_collection* item, symbol_table& symbols) {
    if (item) build_from_scenestore(node, *item, symbols);
}

// Sets `target` to colour × intensity over copies of the two children.
void add_scaled(parameter_node& node, symbol_table& symbols, const char* target, const char* colour_name,
                const char* intensity_name) {
    parameter<math::vector<float, 3>> colour;
    bind_required(colour, node, symbols, colour_name);
    parameter<float> intensity;
    bind_required(intensity, node, symbols, intensity_name);
    node.set_child(symbols.get(target),
                   std::make_shared<parameter_node>(std::make_shared<scaled_vector3f_parameter_source>(colour, intensity)));
}

}  // namespace

std::shared_ptr<parameter_node> build_material_parameter_node(symbol_table& symbols,
                                                              const material_item_parameters& items) {
    auto node = make_parameter_node();
    add(*node, items.material, symbols);
    add(*node, items.luminance, symbols);
    add(*node, items.alpha_test, symbols);
    add(*node, items.transparency, symbols);
    if (items.luminance) {
        add_scaled(*node, symbols, "luminance_normal_hdr_color", "luminance_normal_color", "luminance_normal_intensity");
        add_scaled(*node, symbols, "luminance_grazing_hdr_color", "luminance_grazing_color",
                   "luminance_grazing_intensity");
    }
    for (const scenestore::parameter_collection* item : {items.uv_animation, items.texture_blending,
                                                         items.texture_detail, items.rgba_blend, items.glass,
                                                         items.portal, items.pom})
        add(*node, item, symbols);
    if (items.planet) {
        add(*node, items.planet, symbols);
        add_scaled(*node, symbols, "luminance_grazing_hdr_color", "luminance_grazing_color",
                   "luminance_grazing_intensity");
        add_scaled(*node, symbols, "atmosphere_hdr_color", "atmosphere_color", "atmosphere_intensity");
    }
    return node;
}

}  // namespace zel::graphics::rendering
