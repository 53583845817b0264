#include "engine/zel/graphics/assets/material_shader_generator.hpp"

#include <vector>

#include <pugixml.hpp>

#include "engine/zel/graphics/assets/hlsl_function.hpp"
#include "engine/zel/graphics/assets/material_defines.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/shader_fragment.hpp"
#include "engine/zel/graphics/shader_struct.hpp"
#include "engine/zel/xml_document.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::rendering_shader_type;
using variable_list = std::vector<shader_variable>;

constexpr std::size_t reserved_values = 5;

std::string surface_shading_name(const material_shader_key& key, rendering_shader_type pass) {
    if (key.surface == 0 || key.surface == 3) return "DepthSurfaceShading";
    if (key.surface == 2) return "ProbeIlluminationSurfaceShading";
    if (key.surface == 4) return "PlanetSurfaceShading";
    if (key.transparency == 2) {
        if (pass == rendering_shader_type::ab) return "GlassSurfaceShadingABuffer";
        if (pass == rendering_shader_type::abt) return "GlassSurfaceShadingABufferTraditional";
        return "GlassSurfaceShadingOITBlend";
    }
    if (key.texture_features & texture_features_blending) return "TextureBlendingSurfaceShading";
    if (key.texture_features & texture_features_rgba_blend_extra_uvs) return "RgbaBlendSurfaceShading";
    return "SurfaceShading";
}

std::string luminance_name(const material_shader_key& key) {
    switch (key.luminance) {
        case 1: return key.texture_features & texture_features_blending ? "TextureBlendingLuminance" : "Luminance";
        case 2: return "PortalLuminance";
        case 3: return "PlanetLuminance";
        default: return "NoLuminance";
    }
}

// A document that did not parse would otherwise yield empty functions and
// fail only at compilation, with a message about something else.
void load_document(pugi::xml_document& document, const std::filesystem::path& path) {
    const pugi::xml_parse_result result = load_xml_document(document, path.string());
    if (!result)
        throw graphics_error("Material description document \"" + path.string() + "\" could not be parsed: " +
                             result.description() + " at offset " + std::to_string(result.offset) + ".");
}

const shader_variable& find_by_semantic(const variable_list& list, const std::string& semantic) {
    for (const shader_variable& v : list)
        if (v.semantic_name == semantic) return v;
    throw graphics_error("Semantic \"" + semantic + "\" not found from shader_value_collection.");
}

// The entry point, with the output either a parameter or, for an output
// struct without members, a local of its type.
std::string entry_text(bool early_depth_stencil, const std::string& input_struct, const std::string& output_struct,
                       const std::string& body, bool has_outputs) {
    const std::string attribute = early_depth_stencil ? "[earlydepthstencil]" : "";
    if (has_outputs)
        return attribute + "\nvoid PS(" + input_struct + " input, out " + output_struct + " output)\n{\n" + body +
               "\n}\n\n";
    return attribute + "\nvoid PS(" + input_struct + " input)\n{\n    " + output_struct + " output;\n" + body +
           "\n}\n\n";
}

}  // namespace

material_function_selection select_material_functions(const material_shader_key& key, rendering_shader_type pass) {
    material_function_selection s;
    s.uv_animation = key.uv_animation == 1 ? "UVAnimation" : "NoUVAnimation";
    if (key.sample_count > 1)
        s.alpha_test = key.alpha_test == 1 ? "AlphaTestMS" : "NoAlphaTestMS";
    else
        s.alpha_test = key.alpha_test == 1 ? "AlphaTest" : "NoAlphaTest";
    s.surface_shading = surface_shading_name(key, pass);
    s.luminance = luminance_name(key);
    s.light_map = key.transparency != 0 || pass == rendering_shader_type::rsm || !key.light_map ? "NoLightMap"
                                                                                                 : "LightMap";
    s.velocity = key.velocity ? "Velocity" : "NullVelocity";
    s.pom = key.pom ? "POM" : "NoPOM";
    s.visibility_function = key.visibility_function ? "VisibilityFunction" : "NoVisibilityFunction";
    return s;
}

std::shared_ptr<rendering::material_shader> make_material_shader(const std::filesystem::path& document_path,
                                                                 const material_shader_key& key,
                                                                 rendering_shader_type pass, asset_loader& loader,
                                                                 symbol_table& symbols, int max_reflection_capturers) {
    pugi::xml_document document;
    load_document(document, document_path);
    const pugi::xml_node entry = document.select_node("//HlslFunctions/HlslEntryFunction").node();
    const hlsl_function material_constants = find_hlsl_function("MaterialConstants", document, loader, symbols);

    const material_function_selection names = select_material_functions(key, pass);
    const auto find = [&](const std::string& name) { return find_hlsl_function(name, document, loader, symbols); };
    const hlsl_function uv_animation = find(names.uv_animation);
    const hlsl_function alpha_test = find(names.alpha_test);
    const hlsl_function surface_shading = find(names.surface_shading);
    const hlsl_function luminance = find(names.luminance);
    const hlsl_function light_map = find(names.light_map);
    const hlsl_function velocity = find(names.velocity);
    const hlsl_function pom = find(names.pom);
    const hlsl_function visibility_function = find(names.visibility_function);

    variable_list system_inputs;
    variable_list inputs;
    variable_list outputs;
    variable_list constants;
    for (variable_list* list : {&system_inputs, &inputs, &outputs, &constants}) list->reserve(reserved_values);

    std::string text = pass == rendering_shader_type::gbuf ? gbuffer_material_defines() : material_defines();
    text += "#define ZEL_MAX_REFLECTION_CAPTURER_COUNT " + std::to_string(max_reflection_capturers) + "\n";

    merge_replacing(constants, material_constants.constants);
    add_unique(system_inputs, shader_variable_factory(symbols, true).make(4, "Position", "SV_Position"));

    // The first slot that declares a name decides its declaration.
    const hlsl_function* const slots[] = {&uv_animation, &alpha_test,  &surface_shading, &luminance,
                                          &light_map,    &velocity,    &pom,             &visibility_function};
    for (const hlsl_function* f : slots) {
        merge_unique(system_inputs, f->leading_inputs);
        merge_unique(inputs, f->inputs);
        merge_unique(outputs, f->outputs);
    }

    // A feature's declaration replaces an earlier one in place.
    const auto add_feature = [&](const char* name) {
        const hlsl_function feature = find_hlsl_function_feature(name, document, loader, symbols);
        merge_replacing(system_inputs, feature.leading_inputs);
        merge_replacing(inputs, feature.inputs);
        merge_replacing(outputs, feature.outputs);
        text += feature.source;
    };
    if (key.double_sided == 1) add_feature("DoubleSided");
    if (key.texture_features & texture_features_detail) add_feature("TextureDetail");
    if (key.texture_features & (texture_features_rgba_blend | texture_features_rgba_blend_extra_uvs)) {
        add_feature("RgbaBlend");
        const int lerp_normals = key.blend_mode == 1   ? key.channel_count - 1
                                 : key.blend_mode == 2 ? 0
                                                       : key.channel_count;
        text += "#define ZEL_RGBA_BLEND_CHANNEL_COUNT " + std::to_string(key.channel_count) + "\n\n";
        text += "#define ZEL_RGBA_BLEND_LERP_NORMALS_COUNT " + std::to_string(lerp_normals) + "\n\n";
        if (key.texture_features & texture_features_rgba_blend_extra_uvs) text += "#define ZEL_RGBA_BLEND_EXTRA_UVS\n\n";
    }
    text += std::string("#define ZEL_PACK_LIGHTMAP_BIT_TO_NORMAL ") + (key.light_map ? "1" : "0") + "\n";

    const std::string input_name = entry.child("InputStruct").child_value();
    const std::string output_name = entry.child("OutputStruct").child_value();
    const std::string body = entry.child("EmbedHlsl").child_value();

    shader_struct input_struct("struct", input_name);
    input_struct.add_member(find_by_semantic(system_inputs, "SV_Position"));
    input_struct.add_members(inputs);
    input_struct.add_members(system_inputs);
    shader_struct output_struct("struct", output_name);
    output_struct.add_members(outputs);
    shader_struct constant_block("cbuffer", "MaterialConstants : register(ZEL_REGISTER_CBV_MATERIAL)");
    constant_block.add_members(constants);

    const bool early_depth_stencil = key.transparency == 1 || key.transparency == 2 || key.visibility_function;
    text += "#define ZEL_SAMPLE_COUNT " + std::to_string(key.sample_count) + "\n\n";
    text += hlsl_struct_text(input_struct);
    text += hlsl_struct_text(output_struct);
    if (!constant_block.members.empty()) text += hlsl_struct_text(constant_block);
    // Surface shading comes last: it may call every other slot's function.
    for (const hlsl_function* f : {&uv_animation, &alpha_test, &luminance, &light_map, &velocity, &pom,
                                   &visibility_function, &surface_shading})
        text += f->source;
    text += entry_text(early_depth_stencil, input_name, output_name, body, !output_struct.members.empty());

    auto shader = std::make_shared<rendering::material_shader>();
    shader->interface.inputs = std::move(inputs);
    shader->interface.extra_inputs = std::move(system_inputs);
    shader->interface.outputs = std::move(outputs);
    shader->pass = pass;
    shader->sample_count = key.sample_count;
    // Computed with unsigned wrap-around; the signed field holds the same
    // bit pattern.
    shader->source_hash = static_cast<std::int32_t>(material_code_hash(text));
    shader->interface.code = std::move(text);
    shader->constants = std::move(constant_block);
    shader->name = key.variant_name();
    return shader;
}

}  // namespace zel::graphics::assets
