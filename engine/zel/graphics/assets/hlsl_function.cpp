#include "engine/zel/graphics/assets/hlsl_function.hpp"

#include "engine/zel/graphics/assets/shader_asset.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"

namespace zel::graphics::assets {
namespace {

// The function names are the generator's own, never content, so they can
// be written into the query as they are.
hlsl_function find_element(const char* kind, const std::string& name, const pugi::xml_document& document,
                           asset_loader& loader, symbol_table& symbols) {
    const std::string query = std::string("//HlslFunctions/") + kind + "[Name=\"" + name + "\"]";
    return read_hlsl_function(name, document.select_node(query.c_str()).node(), loader, symbols);
}

void append_shader_file(std::string& source, const char* path, asset_loader& loader) {
    source += get_shader_asset(path, loader, true)->text();
}

}  // namespace

hlsl_function read_hlsl_function(const std::string& name, const pugi::xml_node& element, asset_loader& loader,
                                 symbol_table& symbols) {
    hlsl_function function;
    function.name = name;
    if (!element) return function;

    for (const pugi::xpath_node& define : element.select_nodes("Definitions/Define"))
        function.source += "#define " + std::string(define.node().child_value()) + "\n";

    if (const pugi::xml_node paths = element.child("ShaderPaths")) {
        for (const pugi::xml_node& path : paths.children("ShaderPath"))
            append_shader_file(function.source, path.child_value(), loader);
    } else if (const pugi::xml_node path = element.child("ShaderPath"); path && *path.child_value() != '\0') {
        append_shader_file(function.source, path.child_value(), loader);
    }

    for (const pugi::xpath_node& input : element.select_nodes("Inputs/Input")) {
        const shader_variable v = parse_shader_variable(input.node().child_value(), symbols);
        add_unique(v.semantic.system_value ? function.leading_inputs : function.inputs, v);
    }
    for (const pugi::xpath_node& output : element.select_nodes("Outputs/Output"))
        add_unique(function.outputs, parse_shader_variable(output.node().child_value(), symbols));
    for (const pugi::xpath_node& constant : element.select_nodes("HlslConstants/HlslConstant"))
        add_unique(function.constants, parse_shader_variable(constant.node().child_value(), symbols));
    return function;
}

hlsl_function find_hlsl_function(const std::string& name, const pugi::xml_document& document, asset_loader& loader,
                                 symbol_table& symbols) {
    return find_element("HlslFunction", name, document, loader, symbols);
}

hlsl_function find_hlsl_function_feature(const std::string& name, const pugi::xml_document& document,
                                         asset_loader& loader, symbol_table& symbols) {
    return find_element("HlslFunctionFeature", name, document, loader, symbols);
}

}  // namespace zel::graphics::assets
