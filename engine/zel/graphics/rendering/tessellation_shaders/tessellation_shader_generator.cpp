#include "engine/zel/graphics/rendering/tessellation_shaders/tessellation_shader_generator.hpp"

#include <cstdio>

#include "engine/zel/graphics/assets/shader_asset.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/shader_defines.hpp"

namespace zel::graphics::rendering {

namespace {

// Texture feature flags of a material.
constexpr std::int32_t plain_textured = 1, texture_blending = 2, texture_detail = 4, rgba_blend = 8,
                       rgba_blend_extra_uvs = 16;

bool has(std::int32_t flags, std::int32_t flag) { return (flags & flag) != 0; }
bool packed_uvs(std::int32_t flags) { return has(flags, plain_textured | texture_detail | rgba_blend); }
bool depth_only(rendering_shader_type pass) { return pass == rendering_shader_type::depth || static_cast<int>(pass) == 2; }

// The members that carry positions, displacement normals and texture
// coordinates from the vertex to the hull stage, by texture features.
void add_position_outputs(std::vector<shader_variable>& out, const shader_variable_factory& make, std::int32_t flags) {
    if (packed_uvs(flags)) {
        add_unique(out, make.make(4, "PositionInView_TexCoordX", "PositionInView_TexCoordX"));
        add_unique(out, make.make(4, "DisplacementNormal_TexCoordY", "DisplacementNormal_TexCoordY"));
    } else if (has(flags, texture_blending) || has(flags, rgba_blend_extra_uvs)) {
        add_unique(out, make.make(3, "PositionInView", "PositionInView"));
        add_unique(out, make.make(3, "DisplacementNormal", "DisplacementNormal"));
        add_unique(out, make.make(4, "TexCoords", "TexCoords"));
        if (has(flags, texture_blending)) add_unique(out, make.make(4, "Color_BlendFactor", "Color_BlendFactor"));
    }
}

// The second set of texture coordinates (and the blend colour) by features.
void add_extra_uv_inputs(std::vector<shader_variable>& in, const shader_variable_factory& make, std::int32_t flags) {
    if (packed_uvs(flags)) return;
    if (has(flags, texture_blending)) {
        add_unique(in, make.make(2, "TexCoord1", "TEXCOORD", 1));
        add_unique(in, make.make(4, "Color", "COLOR"));
    } else if (has(flags, rgba_blend_extra_uvs)) {
        add_unique(in, make.make(2, "TexCoord1", "TEXCOORD", 1));
    }
}

std::string define(const char* name) { return std::string("#define ") + name + "\n"; }

symbol intern(symbol_table& symbols, const char* name) {
    light_mutex::scoped_lock lock(symbols.lock());
    return symbols.get_unlocked(name);
}

parameter<float> optional_parameter(const parameter_node& node, symbol_table& symbols, const char* name) {
    parameter<float> p;
    if (const auto child = node.find(intern(symbols, name))) p.bind(child);
    return p;
}

parameter<float> required_parameter(const parameter_node& node, symbol_table& symbols, const char* name) {
    const symbol key = intern(symbols, name);
    const auto child = node.find(key);
    if (!child) throw parameter_not_found(key, symbols);
    parameter<float> p;
    p.bind(child);
    return p;
}

}  // namespace

tessellation_generator_options tessellation_generator_options::from(const rendering_options& options) {
    tessellation_generator_options out;
    out.texture_filtering = options.texture_filtering;
    out.max_anisotropy = options.max_anisotropy;
    return out;
}

std::string tessellation_register_defines() {
    return define_srv_register("DISPLACEMENT", 22) + define_srv_register("DISPLACEMENT1", 23) +
           define_srv_register("ASHWALKER_DISPLACEMENT", 24) + define_sampler_register("DISPLACEMENT", 2) +
           define_cbv_register("VIEW", 1) + define_cbv_register("TESSELLATION", 4);
}

tessellation_shader_generator::tessellation_shader_generator(assets::asset_loader& assets, symbol_table& symbols,
                                                             device& device, sampler_table_cache& samplers,
                                                             tessellation_generator_options options,
                                                             tessellation_shader_cache& cache)
    : assets_(&assets), symbols_(&symbols), device_(&device), samplers_(&samplers), options_(options),
      cache_(&cache) {}

std::string tessellation_shader_generator::asset_text(const char* name) const {
    return assets::get_shader_asset(name, *assets_, options_.hlsl)->text();
}

sampler_desc tessellation_shader_generator::displacement_sampler() const {
    sampler_desc desc;
    switch (options_.texture_filtering) {
        case 0: desc.filter = 16; break;
        case 1: desc.filter = 4; break;
        case 2: desc.filter = 85; break;
        default: desc.filter = 21; break;
    }
    desc.address_u = 1;
    desc.address_v = 1;
    desc.address_w = 3;
    desc.mip_lod_bias = 0.0f;
    desc.max_anisotropy = static_cast<std::uint32_t>(options_.max_anisotropy);
    desc.comparison_function = 1;
    desc.min_lod = -1000.0f;
    desc.max_lod = 1000.0f;
    return desc;
}

std::shared_ptr<tessellation> tessellation_shader_generator::make_tessellation(
    const std::shared_ptr<material>& material, const tessellation_settings& settings) {
    const bool tessellated = settings.mode != no_tessellation;
    const bool double_sided = material && material->fields().double_sided == 1;
    auto shaders = std::make_unique<tessellation_shader_set>();

    for (std::size_t slot = 0; material && slot < rendering_shader_type_count; ++slot) {
        const std::shared_ptr<material_shader>& shader = material->shaders()[slot];
        if (!shader) continue;
        for (std::uint32_t variant = 0; variant < 2; ++variant) {
            tessellation_shader_key key;
            key.shader = shader.get();
            key.quad_patches = variant == 0 ? settings.quad_patches : 0;
            key.mode = settings.mode;
            key.vertex_only = tessellated ? variant : 1;
            key.double_sided = tessellated && double_sided ? 1 : 0;
            key.packed = key.double_sided << 5 | key.vertex_only << 3 | static_cast<std::uint32_t>(key.mode) << 1 |
                         (key.quad_patches ? 1u : 0u);

            std::shared_ptr<tessellation_shader>& cached = (*cache_)[key];
            if (!cached) {
                std::string name = shader->name;
                if (tessellated) {
                    if (key.quad_patches) name += "_quad";
                    name += settings.mode == detail_tessellation ? "_detail_tessellation" : "_phong_tessellation";
                    if (key.double_sided) name += "_double_sided";
                    if (key.vertex_only) name += "_vs";
                }
                try {
                    cached = tessellated && variant == 0
                                 ? make_tessellated_shader(*material, *shader, settings, key.double_sided != 0,
                                                           options_.motion_vectors, name)
                                 : make_untessellated_shader(*material, *shader, settings, name);
                } catch (...) {
                    cache_->erase(key);
                    throw;
                }
            }
            shaders->variants[variant][slot] = cached;
        }
    }

    if (!tessellated) return std::make_shared<tessellation>(std::move(shaders), settings);

    static const parameter_node no_parameters;
    const parameter_node& node = settings.parameters ? *settings.parameters : no_parameters;
    tessellation_parameters p{
        optional_parameter(node, *symbols_, "tessellation_target_pixels_per_edge"),
        required_parameter(node, *symbols_, "displacement_scale"),
        required_parameter(node, *symbols_, "displacement_bias"),
        required_parameter(node, *symbols_, "displacement_map_step_threshold"),
        required_parameter(node, *symbols_, "displacement_mip_bias"),
        required_parameter(node, *symbols_, "hull_displacement_mip_level"),
        optional_parameter(node, *symbols_, "backface_angle_bound"),
        optional_parameter(node, *symbols_, "tessellation_coverage_threshold"),
    };
    return std::make_shared<tessellation>(*symbols_, *device_, *samplers_, std::move(shaders), settings,
                                          settings.displacement_texture, options_.tessellation_factor_scale, p,
                                          displacement_sampler());
}

std::shared_ptr<tessellation_shader> tessellation_shader_generator::make_tessellated_shader(
    const material& material, const material_shader& shader, const tessellation_settings& settings,
    bool double_sided, bool motion_vectors, const std::string& name) {
    const std::int32_t flags = material.fields().texture_features;
    const bool depth = depth_only(shader.pass);

    char factor[64];
    std::snprintf(factor, sizeof factor, "%.1f", static_cast<double>(options_.max_tessellation_factor));
    std::string defines = std::string("#define ZEL_MAX_TESSELLATION_FACTOR ") + factor + "\n";
    defines += define(settings.mode == detail_tessellation ? "ZEL_DETAIL_TESSELLATION" : "ZEL_PHONG_TESSELLATION");
    if (double_sided) defines += define("ZEL_DOUBLE_SIDED");
    if (has(flags, texture_blending)) defines += define("ZEL_TEXTURE_BLENDING");
    if (has(flags, texture_detail)) defines += define("ZEL_TEXTURE_DETAIL");
    if (has(flags, rgba_blend_extra_uvs)) defines += define("ZEL_RGBA_BLEND_EXTRA_UVS");
    if (!depth) {
        if (material.fields().luminance != 0) defines += define("ZEL_LUMINANCE");
        if (!material.fields().light_map) defines += define("ZEL_NO_LIGHT_MAP");
        if (motion_vectors) defines += define("ZEL_MOTION_VECTOR");
    } else {
        defines += define("ZEL_DEPTH_ONLY");
        defines += define("ZEL_NO_LIGHT_MAP");
    }
    defines += tessellation_register_defines();

    const std::string view = asset_text("shaders/library/view.shader");
    const std::string view_constants = asset_text("shaders/library/view_constants.shader");
    const std::string resources = asset_text("shaders/geometry/tessellation_resources.shader");
    const std::string functions = asset_text("shaders/geometry/tessellation_functions.shader");
    const std::string vertex_stage = asset_text("shaders/geometry/tessellation_vs.shader");
    const std::string hull_domain = asset_text(settings.quad_patches == 1 ? "shaders/geometry/tessellation_quad_hs_ds.shader"
                                                                          : "shaders/geometry/tessellation_hs_ds.shader");

    const shader_variable_factory make(*symbols_, options_.hlsl);
    shader_fragment vertex;
    if (!depth) {
        add_unique(vertex.inputs, make.make(3, "Normal", "NORMAL"));
        add_unique(vertex.inputs, make.make(2, "TexCoord", "TEXCOORD"));
        add_unique(vertex.inputs, make.make(4, "Tangent", "TANGENT"));
        add_unique(vertex.inputs, make.make(3, "DisplacementNormal", "DisplacementNormal"));
        add_extra_uv_inputs(vertex.inputs, make, flags);
        add_position_outputs(vertex.outputs, make, flags);
        add_unique(vertex.outputs, make.make(4, "TangentInViewWithSign", "TangentInViewWithSign"));
        add_unique(vertex.outputs, make.make(3, "NormalInView", "NormalInView"));
        if (motion_vectors) add_unique(vertex.outputs, make.make(3, "PreviousPositionInWorld", "PreviousPositionInWorld"));
    } else {
        add_unique(vertex.inputs, make.make(2, "TexCoord", "TEXCOORD"));
        add_extra_uv_inputs(vertex.inputs, make, flags);
        add_unique(vertex.inputs, make.make(3, "DisplacementNormal", "DisplacementNormal"));
        add_position_outputs(vertex.outputs, make, flags);
    }
    vertex.code = defines + view + view_constants + vertex_stage;

    shader_fragment hull;
    hull.code = defines + view + view_constants + functions + resources + hull_domain;
    shader_fragment domain;
    domain.code = hull.code;

    return std::make_shared<tessellation_shader>(settings.quad_patches == 1 ? 36 : 35, std::move(vertex),
                                                 std::move(hull), std::move(domain), shader.interface, resources,
                                                 name);
}

std::shared_ptr<tessellation_shader> tessellation_shader_generator::make_untessellated_shader(
    const material& material, const material_shader& shader, const tessellation_settings&, const std::string& name) {
    const std::int32_t flags = material.fields().texture_features;
    const std::string view = asset_text("shaders/library/view.shader");
    const std::string view_constants = asset_text("shaders/library/view_constants.shader");
    const std::string resources = asset_text("shaders/geometry/tessellation_resources.shader");
    const std::string no_tessellation_text = asset_text("shaders/geometry/no_tessellation.shader");

    const shader_variable_factory make(*symbols_, options_.hlsl);
    shader_fragment vertex;
    add_unique(vertex.inputs, make.make(3, "Normal", "NORMAL"));
    if (has(flags, texture_blending)) {
        add_unique(vertex.inputs, make.make(2, "TexCoord", "TEXCOORD"));
        add_unique(vertex.inputs, make.make(2, "TexCoord1", "TEXCOORD", 1));
        add_unique(vertex.inputs, make.make(4, "Color", "COLOR"));
    } else if (packed_uvs(flags)) {
        add_unique(vertex.inputs, make.make(2, "TexCoord", "TEXCOORD"));
    } else if (has(flags, rgba_blend_extra_uvs)) {
        add_unique(vertex.inputs, make.make(2, "TexCoord", "TEXCOORD"));
        add_unique(vertex.inputs, make.make(2, "TexCoord1", "TEXCOORD", 1));
    }
    add_unique(vertex.inputs, make.make(4, "Tangent", "TANGENT"));

    append_skipping_pixel_inputs(vertex.outputs, shader.interface.extra_inputs, true);
    vertex.outputs.insert(vertex.outputs.end(), shader.interface.inputs.begin(), shader.interface.inputs.end());
    if (vertex.outputs.empty()) vertex.outputs.push_back(make.make(4, "Position", "SV_Position"));
    vertex.code = tessellation_register_defines() + view + view_constants + no_tessellation_text;

    return std::make_shared<tessellation_shader>(4, std::move(vertex), shader_fragment{}, shader_fragment{},
                                                 shader.interface, resources, name);
}

}  // namespace zel::graphics::rendering
