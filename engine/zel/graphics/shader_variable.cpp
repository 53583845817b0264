#include "engine/zel/graphics/shader_variable.hpp"

#include <algorithm>
#include <cctype>

#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

namespace {

constexpr shader_value_type_info value_types[shader_value_type_count] = {
    {"unknown_type", "unknown_type", scalar_none, 0, 0},
    {"float", "float", scalar_float, 0, 0},
    {"float2", "vec2", scalar_float, 0, 2},
    {"float3", "vec3", scalar_float, 0, 3},
    {"float4", "vec4", scalar_float, 0, 4},
    {"bool", "int", scalar_bool, 0, 0},
    {"int", "int", scalar_int, 0, 0},
    {"int2", "ivec2", scalar_int, 0, 2},
    {"int3", "ivec3", scalar_int, 0, 3},
    {"int4", "ivec4", scalar_int, 0, 4},
    {"uint", "uint", scalar_uint, 0, 0},
    {"uint2", "uvec2", scalar_uint, 0, 2},
    {"uint3", "uvec3", scalar_uint, 0, 3},
    {"uint4", "uvec4", scalar_uint, 0, 4},
    {"float3x3", "mat3", scalar_float, 3, 3},
    {"float4x4", "mat4", scalar_float, 4, 4},
};

std::string after_last_blank(const std::string& type_name) {
    const std::size_t blank = type_name.rfind(' ');
    return blank == std::string::npos ? type_name : type_name.substr(blank + 1);
}

std::string declaration_text(const std::string& type, const shader_variable& v, const std::string& indexed_semantic,
                             bool write_semantic) {
    std::string out = type + " " + v.name;
    if (v.array_size != 0) out += "[" + std::to_string(v.array_size) + "]";
    if (write_semantic && !indexed_semantic.empty()) out += " : " + indexed_semantic;
    return out;
}

// Fills the derived texts once type, name, array size and semantic are set.
void finish(shader_variable& v, symbol_table& symbols, bool write_semantic) {
    v.plain_type = after_last_blank(v.type_name);
    v.semantic_name = symbols.name(v.semantic.name);
    const std::string indexed = symbols.name(v.semantic.indexed_name);
    v.declaration = declaration_text(v.type_name, v, indexed, write_semantic);
    v.plain_declaration = declaration_text(v.plain_type, v, indexed, write_semantic);
}

int scalar_kind_of_base(const std::string& base) {
    if (base == "float") return scalar_float;
    if (base == "int") return scalar_int;
    if (base == "uint") return scalar_uint;
    if (base == "bool") return scalar_bool;
    return scalar_none;
}

bool is_pixel_only_input(const shader_variable& v) {
    return v.semantic_name == "SV_Coverage" || v.semantic_name == "SV_IsFrontFace" || v.semantic_name == "VPOS";
}

std::vector<shader_variable>::iterator find_named(std::vector<shader_variable>& list, const std::string& name) {
    return std::find_if(list.begin(), list.end(), [&](const shader_variable& v) { return v.name == name; });
}

}  // namespace

const shader_value_type_info& shader_value_type_of(shader_value_type type) {
    if (type < 0 || type >= shader_value_type_count)
        throw graphics_error("Unknown shader value type " + std::to_string(type));
    return value_types[type];
}

shader_variable shader_variable_factory::make(shader_value_type type, const char* name, const char* semantic) const {
    return make(type, std::string(name), std::string(semantic), 0);
}

shader_variable shader_variable_factory::make(shader_value_type type, const char* name, const char* semantic,
                                              int semantic_index) const {
    return make(type, std::string(name), std::string(semantic), semantic_index);
}

shader_variable shader_variable_factory::make(shader_value_type type, const std::string& name, std::string semantic,
                                              int semantic_index) const {
    const shader_value_type_info& info = shader_value_type_of(type);
    shader_variable v;
    v.type_name = hlsl_ ? info.hlsl_name : info.glsl_name;
    v.scalar_kind = info.scalar_kind;
    v.rows = info.rows;
    v.columns = info.columns;
    v.name = name;
    v.semantic = shader_semantic(*symbols_, symbols_->get(semantic.c_str()), semantic_index);
    finish(v, *symbols_, hlsl_);
    return v;
}

shader_semantic parse_semantic(const std::string& text, symbol_table& symbols) {
    const std::size_t digit =
        std::find_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) - text.begin();
    if (digit == text.size()) return shader_semantic(symbols, symbols.get(text.c_str()), 0);
    const int index = boost::lexical_cast<int>(text.substr(digit));
    return shader_semantic(symbols, symbols.get(text.substr(0, digit).c_str()), index);
}

shader_variable parse_shader_variable(const std::string& line, symbol_table& symbols) {
    shader_variable v;
    const std::size_t blank = line.find(' ');
    v.type_name = line.substr(0, blank);

    // Vector and matrix sizes are the digits 1 to 4 in the type (float4,
    // float3x3); the base type is what precedes the first of them.
    const std::size_t first = v.type_name.find_first_of("1234");
    const std::size_t second = first == std::string::npos ? first : v.type_name.find_first_of("1234", first + 1);
    if (second != std::string::npos) {
        v.rows = v.type_name[first] - '0';
        v.columns = v.type_name[second] - '0';
    } else if (first != std::string::npos) {
        v.columns = v.type_name[first] - '0';
    }
    v.scalar_kind = scalar_kind_of_base(v.type_name.substr(0, first));

    std::string semantic_text;
    if (blank != std::string::npos) {
        const std::size_t colon = line.find(':', blank + 1);
        const std::size_t name_end = colon != std::string::npos ? colon : line.find(';', blank + 1);
        v.name = boost::algorithm::trim_copy(line.substr(blank + 1, name_end == std::string::npos
                                                                         ? std::string::npos
                                                                         : name_end - blank - 1));
        if (colon != std::string::npos) {
            const std::size_t end = line.find(';', colon + 1);
            semantic_text = boost::algorithm::trim_copy(
                line.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1));
        }
    }

    const std::size_t open = line.find('[');
    const std::size_t close = open == std::string::npos ? open : line.find(']', open + 1);
    if (close != std::string::npos) {
        v.array_size = boost::lexical_cast<int>(line.substr(open + 1, close - open - 1));
        v.name = boost::algorithm::trim_copy(v.name.substr(0, v.name.find('[')));
    }

    v.semantic = parse_semantic(semantic_text, symbols);
    finish(v, symbols, !semantic_text.empty());
    return v;
}

void add_unique(std::vector<shader_variable>& list, const shader_variable& variable) {
    if (!contains(list, variable.name)) list.push_back(variable);
}

void append_skipping_pixel_inputs(std::vector<shader_variable>& target, const std::vector<shader_variable>& source,
                                  bool skip) {
    for (const shader_variable& v : source)
        if (!skip || !is_pixel_only_input(v)) target.push_back(v);
}

void merge_unique(std::vector<shader_variable>& target, const std::vector<shader_variable>& source) {
    for (const shader_variable& v : source) add_unique(target, v);
}

void merge_replacing(std::vector<shader_variable>& target, const std::vector<shader_variable>& source) {
    for (const shader_variable& v : source) {
        const auto existing = find_named(target, v.name);
        if (existing != target.end())
            *existing = v;
        else
            target.push_back(v);
    }
}

bool contains(const std::vector<shader_variable>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const shader_variable& v) { return v.name == name; });
}

}  // namespace zel::graphics
