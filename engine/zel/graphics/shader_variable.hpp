#pragma once
// A small model of shader interface variables (stage inputs, outputs and
// constants) as the material and transformation builders generate them:
// type, name, array size and semantic, with the declaration text in HLSL or
// GLSL, parsed from declaration lines or made from a type index.
#include <string>
#include <vector>

#include "engine/zel/graphics/semantic.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

// A semantic split into name and index ("TEXCOORD", 1).
using shader_semantic = semantic;

// Index into the value-type table: 0 unknown, 1-4 float to float4, 5 bool,
// 6-9 int to int4, 10-13 uint to uint4, 14 float3x3, 15 float4x4.
using shader_value_type = int;

// Scalar kinds of a value type.
enum shader_scalar_kind : int { scalar_none = 0, scalar_float = 1, scalar_int = 2, scalar_uint = 3, scalar_bool = 4 };

struct shader_value_type_info {
    const char* hlsl_name;
    const char* glsl_name;  // bool is declared int in GLSL interfaces
    int scalar_kind;
    int rows;     // 0 except for matrices
    int columns;  // 0 for scalars
};
inline constexpr int shader_value_type_count = 16;
// Fails with graphics_error for an index outside the table.
const shader_value_type_info& shader_value_type_of(shader_value_type type);

struct shader_variable {
    std::string type_name;
    std::string plain_type;  // the type name after its last blank
    int scalar_kind = scalar_none;
    int rows = 0;
    int columns = 0;
    int array_size = 0;  // 0 for a single element
    std::string name;
    shader_semantic semantic;
    std::string semantic_name;  // the plain semantic name as text
    // type + " " + name + "[n]" + " : " + indexed semantic (when written).
    std::string declaration;
    std::string plain_declaration;  // the same with the plain type
};

// Makes variables from the type table: HLSL names with semantics in their
// declarations, or GLSL names without.
class shader_variable_factory {
public:
    shader_variable_factory(symbol_table& symbols, bool hlsl) : symbols_(&symbols), hlsl_(hlsl) {}

    shader_variable make(shader_value_type type, const char* name, const char* semantic) const;
    shader_variable make(shader_value_type type, const char* name, const char* semantic, int semantic_index) const;
    shader_variable make(shader_value_type type, const std::string& name, std::string semantic,
                         int semantic_index) const;

    bool hlsl() const { return hlsl_; }

private:
    symbol_table* symbols_;
    bool hlsl_;
};

// "TEXCOORD3" -> {TEXCOORD, 3}; no digit gives index 0. A rest that is not a
// whole number (TEX1X) raises boost::bad_lexical_cast.
shader_semantic parse_semantic(const std::string& text, symbol_table& symbols);

// "type name[count] : SEMANTIC;" with the count, the semantic and the
// semicolon optional, as material documents list inputs, outputs and
// constants. A malformed semantic index or count raises
// boost::bad_lexical_cast; an unknown base type keeps scalar kind 0.
shader_variable parse_shader_variable(const std::string& line, symbol_table& symbols);

// List operations; names compare byte for byte.
void add_unique(std::vector<shader_variable>& list, const shader_variable& variable);
// With `skip` set, leaves out the pixel-shader-only inputs (SV_Coverage,
// SV_IsFrontFace, VPOS) that must not be passed between stages.
void append_skipping_pixel_inputs(std::vector<shader_variable>& target, const std::vector<shader_variable>& source,
                                  bool skip);
// Appends the source's variables whose names the target lacks.
void merge_unique(std::vector<shader_variable>& target, const std::vector<shader_variable>& source);
// Overwrites the target's variable of the same name, or appends.
void merge_replacing(std::vector<shader_variable>& target, const std::vector<shader_variable>& source);
bool contains(const std::vector<shader_variable>& list, const std::string& name);

}  // namespace zel::graphics
