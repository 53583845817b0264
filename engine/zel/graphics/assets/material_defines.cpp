#include "engine/zel/graphics/assets/material_defines.hpp"

#include "engine/zel/graphics/shader_defines.hpp"

namespace zel::graphics::assets {
namespace {

// The material's textures; the parallax height texture only where the
// G-buffer pass asks for it.
std::string material_texture_registers(bool with_pom) {
    std::string text = define_srv_register("MATERIAL_DIFFUSE", 0) + define_srv_register("MATERIAL_NORMAL", 2) +
                       define_srv_register("MATERIAL_LUMINANCE", 3) + define_srv_register("MATERIAL_ALPHA", 4);
    if (with_pom) text += define_srv_register("MATERIAL_POM_CONSERVATIVE_HEIGHT", 5);
    text += define_srv_register("MATERIAL_NORMAL_AND_DIFFUSE_DETAIL", 6) + define_srv_register("MATERIAL_DIFFUSE1", 7) +
            define_srv_register("MATERIAL_SPECULAR1", 8) + define_srv_register("MATERIAL_NORMAL1", 9) +
            define_srv_register("MATERIAL_LUMINANCE1", 10) +
            define_srv_register("MATERIAL_NORMAL_AND_DIFFUSE_DETAIL1", 11) +
            define_srv_register("MATERIAL_RGBA_BLEND_MAP", 13) +
            define_srv_register("MATERIAL_RGBA_DIFFUSE_TEXTURES", 14) +
            define_srv_register("MATERIAL_RGBA_NORMAL_TEXTURES", 18);
    return text;
}

std::string samplers_and_constant_buffers() {
    return define_sampler_register("SURFACE", 0) + define_sampler_register("POINT", 1) +
           define_cbv_register("VIEW", 1) + define_cbv_register("GLOBAL", 0) + define_cbv_register("MEDIUM", 5) +
           define_cbv_register("MATERIAL", 2) + define_cbv_register("TESSELLATION", 4) +
           define_cbv_register("TRANSFORMER", 3);
}

// The order-independent transparency resources share register numbers with
// the material textures; they live in their own space.
std::string visibility_and_abuffer_registers() {
    return define_uav_register("VISIBILITY_FUNCTION", 0) + define_srv_register("ABUFFER_OIT", 0) +
           define_srv_register("ABUFFER_OIT_DEPTH", 1) + define_srv_register("ABUFFER_OIT_ILLUMINATION", 2);
}

}  // namespace

std::string gbuffer_material_defines() {
    return material_texture_registers(true) + samplers_and_constant_buffers() +
           define_register_space("ILLUMINATION", 1) + define_register_space("REFLECTION", 2) +
           define_register_space("LIGHT_MAP", 5) + define_register_space("PLANET", 8) +
           define_register_space("VISIBILITY_FUNCTION_AND_ABUFFER_OIT", 7) + visibility_and_abuffer_registers() +
           tiled_lighting_defines();
}

std::string material_defines() {
    return material_texture_registers(false) + samplers_and_constant_buffers() +
           define_register_space("ILLUMINATION", 1) + tiled_lighting_defines() +
           define_register_space("REFLECTION", 2) + define_register_space("ILLUMINATION_SHADOW_TEXTURES", 3) +
           define_register_space("GLOBAL_ILLUMINATION", 4) + define_register_space("LIGHT_MAP", 5) +
           define_register_space("CLUSTERING", 6) + define_register_space("PLANET", 8) +
           define_register_space("VISIBILITY_FUNCTION_AND_ABUFFER_OIT", 7) + visibility_and_abuffer_registers() +
           define_integer("USE_CONSTANT_BUFFER_FOR_FRUSTUM_LIGHT_DATA", 1) +
           define_integer("SHADOW_DEPTH_TEXTURE_COUNT", 3);
}

}  // namespace zel::graphics::assets
