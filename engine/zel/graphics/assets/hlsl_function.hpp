#pragma once
// One HLSL function of a material description document: its source (the
// defines it lists, then the shader files it names) and the inputs,
// outputs and constants it declares.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/zel/graphics/shader_variable.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

class asset_loader;

struct hlsl_function {
    std::string name;
    // Inputs without a system-value semantic, and those with one.
    std::vector<shader_variable> inputs;
    std::vector<shader_variable> leading_inputs;
    std::vector<shader_variable> outputs;
    std::string source;
    std::vector<shader_variable> constants;
};

// Reads the element (a null element yields an empty function of the name).
// In each list the first declaration of a name wins. A declaration that
// does not parse, or a shader file that cannot be found, throws.
hlsl_function read_hlsl_function(const std::string& name, const pugi::xml_node& element, asset_loader& loader,
                                 symbol_table& symbols);

// The first HlslFunction (HlslFunctionFeature) element whose Name is the
// name, read; a name the document lacks yields an empty function.
hlsl_function find_hlsl_function(const std::string& name, const pugi::xml_document& document, asset_loader& loader,
                                 symbol_table& symbols);
hlsl_function find_hlsl_function_feature(const std::string& name, const pugi::xml_document& document,
                                         asset_loader& loader, symbol_table& symbols);

}  // namespace zel::graphics::assets
