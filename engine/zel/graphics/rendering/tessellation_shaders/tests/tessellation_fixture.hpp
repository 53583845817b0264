#pragma once
// What the tessellation tests share: a stand-in device, the project's own
// shader assets from content/, a generator over them, materials with pass
// shaders, and settings with the tessellation parameters.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/rendering/tessellation_shaders/tessellation_shader_generator.hpp"
#include "engine/zel/graphics/rendering/tests/material_input_fixtures.hpp"
#include "engine/zel/graphics/rendering/tests/material_set_fixtures.hpp"
#include "engine/zel/graphics/sampler_table_cache.hpp"

namespace zel::graphics::rendering::testing {

inline std::string project_content_root() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    return std::string(root ? root : PROJECT_SOURCE_DIR) + "/content";
}

// Texture feature flags of a material.
enum : std::int32_t { plain = 1, blending = 2, texture_detail = 4, rgba = 8, extra_uvs = 16 };

class tessellation_fixture {
public:
    tessellation_fixture() { options.max_tessellation_factor = 32.0f; }

    tessellation_shader_generator& generator() {
        made_generator = std::make_unique<tessellation_shader_generator>(loader, symbols, *f.device, samplers, options,
                                                                         cache);
        return *made_generator;
    }

    // A pass shader whose pixel stage reads what the domain stage writes.
    std::shared_ptr<material_shader> pass_shader(rendering_shader_type pass, const std::string& name) {
        auto shader = std::make_shared<material_shader>();
        shader->pass = pass;
        shader->name = name;
        const shader_variable_factory make(symbols, true);
        shader->interface.extra_inputs = {make.make(4, "Position", "SV_Position"),
                                          make.make(5, "IsFrontFace", "SV_IsFrontFace")};
        shader->interface.inputs = {make.make(4, "TexCoords", "TexCoords")};
        shader->interface.code = "float4 PS(float4 position : SV_Position, float4 texCoords : TexCoords0) : SV_Target\n"
                                 "{\n"
                                 "    return texCoords;\n"
                                 "}\n";
        return shader;
    }

    std::shared_ptr<material> make_material(std::int32_t features, bool double_sided,
                                            const std::vector<rendering_shader_type>& passes,
                                            const std::string& name = "base") {
        material_fields fields;
        fields.name = name;
        fields.texture_features = features;
        fields.double_sided = double_sided ? 1 : 0;
        for (rendering_shader_type pass : passes)
            fields.shaders[static_cast<std::size_t>(pass)] = pass_shader(pass, name);
        return std::make_shared<material>(std::move(fields), material_reload_services{&symbols, textures.function()});
    }

    // Settings with every required parameter and a displacement texture.
    tessellation_settings settings(std::int32_t mode, bool quad, DXGI_FORMAT format = DXGI_FORMAT_R8_UNORM) {
        tessellation_settings s;
        s.mode = mode;
        s.quad_patches = quad ? 1 : 0;
        parameters.set("displacement_scale", 0.5f)
            .set("displacement_bias", -0.25f)
            .set("displacement_map_step_threshold", 0.1f)
            .set("displacement_mip_bias", 0.0f)
            .set("hull_displacement_mip_level", 2.0f)
            .set("displacement_texture", displacement = textures.make(format));
        s.parameters = parameters.shared();
        s.displacement_texture.bind(parameters.shared()->find(symbols.get("displacement_texture")));
        return s;
    }

    dx::testing::device_fixture f{1};
    symbol_table symbols;
    assets::asset_loader loader{symbols, project_content_root()};
    sampler_table_cache samplers{*f.device};
    tessellation_shader_cache cache;
    tessellation_generator_options options;
    device_texture_loader textures{*f.device};
    value_node parameters{symbols};
    // The texture of the last settings made.
    std::shared_ptr<texture> displacement;
    std::unique_ptr<tessellation_shader_generator> made_generator;
};

}  // namespace zel::graphics::rendering::testing
