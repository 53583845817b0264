#pragma once
// Material pixel shaders are assembled, per key and pass, from the HLSL
// functions of a material description document: one function per feature
// slot, their inputs and outputs merged into the input and output structs,
// the document's MaterialConstants into the constant block, the register
// and feature defines in front and the entry function last.
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/zel/graphics/assets/material_shader_key.hpp"
#include "engine/zel/graphics/rendering/material_shader.hpp"
#include "engine/zel/graphics/rendering/rendering_shader_type.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

class asset_loader;

// The function names a key selects for the slots uv animation, alpha test,
// surface shading, luminance, light map, velocity, parallax occlusion
// mapping and visibility function, in this order.
struct material_function_selection {
    std::string uv_animation;
    std::string alpha_test;
    std::string surface_shading;
    std::string luminance;
    std::string light_map;
    std::string velocity;
    std::string pom;
    std::string visibility_function;
};

material_function_selection select_material_functions(const material_shader_key& key,
                                                      rendering::rendering_shader_type pass);

// Generates the shader of the key for the pass from the document (read
// whole again for each call). The document's shader files come through the
// loader; `symbols` interns semantic names. A document that is not
// well-formed XML throws graphics_error naming its path, the parser's
// description and the byte offset; a missing document throws the file
// stream's error.
std::shared_ptr<rendering::material_shader> make_material_shader(const std::filesystem::path& document,
                                                                 const material_shader_key& key,
                                                                 rendering::rendering_shader_type pass,
                                                                 asset_loader& loader, symbol_table& symbols,
                                                                 int max_reflection_capturers);

}  // namespace zel::graphics::assets
