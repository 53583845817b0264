#include "engine/zel/graphics/assets/material_shader_key.hpp"

#include "engine/zel/graphics/rendering/medium.hpp"

namespace zel::graphics::assets {

std::string material_shader_key::variant_name() const {
    std::string name;
    name.reserve(64);
    if (double_sided == 1) name += "_nocull";
    switch (surface) {
        case 0: name += "_depth"; break;
        case 2: name += "_probeill"; break;
        case 3: name += "_ssrdepth"; break;
        case 4: name += "_planet"; break;
        case 5: name += "_rsm"; break;
        default: break;
    }
    if (alpha_test == 1) name += "_atest";
    if (transparency == 1) name += "_premulta";
    if (transparency == 2) name += "_glass";
    // A planet's luminance is already told by its surface.
    if (luminance == 1) name += "_lum";
    if (luminance == 2) name += "_portal";
    if (texture_features == 0) name += "_notex";
    if (texture_features & texture_features_blending) name += "_blending";
    if (texture_features & texture_features_detail) name += "_detail";
    if (texture_features & texture_features_rgba_blend) name += "_rgbablend";
    if (texture_features & texture_features_rgba_blend_extra_uvs) name += "_rgbablendx";
    if (uv_animation == 1) name += "_uvanim";
    if (blend_mode == 1) name += "_lastch";
    if (blend_mode == 2) name += "_allch";
    if (abuffer_mode == 1) name += "_ab";
    if (abuffer_mode == 2) name += "_abt";
    if (extra_uvs) name += "_extrauvs";
    if (channel_count != 0) name += "_rgba" + std::to_string(channel_count);
    if (medium) name += std::string("_") + medium->name();
    if (sample_count > 1) name += "_msaa" + std::to_string(sample_count);
    if (forward) name += "_forward";
    if (light_map) name += "_lm";
    if (velocity) name += "_mv";
    if (pom) name += "_pom";
    if (visibility_function) name += "_vf";
    return name;
}

}  // namespace zel::graphics::assets
