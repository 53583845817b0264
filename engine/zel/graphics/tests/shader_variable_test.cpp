// Shader interface variables: made from the type table, parsed from
// declaration lines, kept in lists, structures and fragments.
#include "engine/zel/graphics/shader_variable.hpp"

#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/shader_fragment.hpp"
#include "engine/zel/graphics/shader_struct.hpp"

namespace zel::graphics {
namespace {

class ShaderVariables : public ::testing::Test {
protected:
    symbol_table symbols;
    shader_variable_factory hlsl{symbols, true};
    shader_variable_factory glsl{symbols, false};

    std::string text(symbol s) { return symbols.name(s); }
    std::vector<std::string> names(const std::vector<shader_variable>& list) {
        std::vector<std::string> out;
        for (const auto& v : list) out.push_back(v.name);
        return out;
    }
};

TEST_F(ShaderVariables, SemanticsSplitIntoNameAndIndex) {
    const struct {
        const char* text;
        const char* name;
        const char* indexed;
        int index;
        bool system_value;
    } table[] = {
        {"COLOR", "COLOR", "COLOR0", 0, false},     {"SV_Target3", "SV_Target", "SV_Target3", 3, true},
        {"TEXCOORD12", "TEXCOORD", "TEXCOORD12", 12, false}, {"sv_Depth", "sv_Depth", "sv_Depth0", 0, true},
        {"", "", "", 0, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        const shader_semantic s = parse_semantic(row.text, symbols);
        EXPECT_EQ(text(s.name), row.name);
        EXPECT_EQ(text(s.indexed_name), row.indexed);
        EXPECT_EQ(s.index, row.index);
        EXPECT_EQ(s.system_value, row.system_value);
    }
    EXPECT_THROW(parse_semantic("TEX1X", symbols), boost::bad_lexical_cast);
}

TEST_F(ShaderVariables, DeclarationLinesParse) {
    const struct {
        const char* line;
        const char* name;
        const char* declaration;
        int kind, rows, columns, array_size;
        const char* semantic;
    } table[] = {
        {"float4 Color : COLOR;", "Color", "float4 Color : COLOR0", scalar_float, 0, 4, 0, "COLOR"},
        {"float4 Target : SV_Target3;", "Target", "float4 Target : SV_Target3", scalar_float, 0, 4, 0, "SV_Target"},
        {"float3x3 Basis;", "Basis", "float3x3 Basis", scalar_float, 3, 3, 0, ""},
        {"uint2 Count", "Count", "uint2 Count", scalar_uint, 0, 2, 0, ""},
        {"int Weights[4] : BLENDINDICES1;", "Weights", "int Weights[4] : BLENDINDICES1", scalar_int, 0, 0, 4,
         "BLENDINDICES"},
        {"bool Enabled ;", "Enabled", "bool Enabled", scalar_bool, 0, 0, 0, ""},
        {"half4 Tint : COLOR1", "Tint", "half4 Tint : COLOR1", scalar_none, 0, 4, 0, "COLOR"},
        {"float Offsets[+2];", "Offsets", "float Offsets[2]", scalar_float, 0, 0, 2, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.line);
        const shader_variable v = parse_shader_variable(row.line, symbols);
        EXPECT_EQ(v.name, row.name);
        EXPECT_EQ(v.declaration, row.declaration);
        EXPECT_EQ(v.scalar_kind, row.kind);
        EXPECT_EQ(v.rows, row.rows);
        EXPECT_EQ(v.columns, row.columns);
        EXPECT_EQ(v.array_size, row.array_size);
        EXPECT_EQ(v.semantic_name, row.semantic);
    }
    for (const char* bad : {"float4 Color : TEX1X;", "float Weights[] : BLENDWEIGHT;", "float Weights[x];"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parse_shader_variable(bad, symbols), boost::bad_lexical_cast);
    }
}

TEST_F(ShaderVariables, FactoryUsesTheLanguagesTypeNames) {
    const shader_variable position = hlsl.make(4, "Position", "SV_Position");
    EXPECT_EQ(position.declaration, "float4 Position : SV_Position0");
    EXPECT_TRUE(position.semantic.system_value);
    EXPECT_EQ(hlsl.make(2, "TexCoord", "TEXCOORD").declaration, "float2 TexCoord : TEXCOORD0");
    EXPECT_EQ(hlsl.make(2, std::string("TexCoord"), "TEXCOORD", 3).declaration, "float2 TexCoord : TEXCOORD3");

    const struct {
        shader_value_type type;
        const char* glsl_declaration;
        int rows, columns;
    } table[] = {
        {14, "mat3 Basis", 3, 3}, {15, "mat4 Basis", 4, 4}, {5, "int Basis", 0, 0}, {13, "uvec4 Basis", 0, 4},
    };
    for (const auto& row : table) {
        const shader_variable v = glsl.make(row.type, "Basis", "TEXCOORD", 1);
        EXPECT_EQ(v.declaration, row.glsl_declaration);
        EXPECT_EQ(v.rows, row.rows);
        EXPECT_EQ(v.columns, row.columns);
    }
    EXPECT_THROW(hlsl.make(16, "x", "COLOR"), graphics_error);
}

TEST_F(ShaderVariables, ListOperationsCompareNames) {
    const shader_variable color = hlsl.make(4, "Color", "COLOR");
    const shader_variable color3 = hlsl.make(3, "Color", "COLOR", 1);
    const shader_variable normal = hlsl.make(3, "Normal", "NORMAL");
    const shader_variable front = hlsl.make(5, "Front", "SV_IsFrontFace");
    const shader_variable coverage = hlsl.make(10, "Coverage", "SV_Coverage");
    const shader_variable vpos = hlsl.make(2, "Pixel", "VPOS");
    const shader_variable position = hlsl.make(4, "Position", "SV_Position");

    std::vector<shader_variable> list;
    add_unique(list, color);
    add_unique(list, color3);
    EXPECT_EQ(list.front().type_name, "float4");

    std::vector<shader_variable> skipped;
    append_skipping_pixel_inputs(skipped, {position, front, coverage, vpos, normal}, true);
    EXPECT_EQ(names(skipped), (std::vector<std::string>{"Position", "Normal"}));
    std::vector<shader_variable> kept;
    append_skipping_pixel_inputs(kept, {position, front, coverage, vpos}, false);
    EXPECT_EQ(kept.size(), 4u);

    merge_unique(list, {color3, normal});
    EXPECT_EQ(names(list), (std::vector<std::string>{"Color", "Normal"}));
    EXPECT_EQ(list.front().type_name, "float4");
    merge_replacing(list, {color3, position});
    EXPECT_EQ(names(list), (std::vector<std::string>{"Color", "Normal", "Position"}));
    EXPECT_EQ(list.front().type_name, "float3");
    EXPECT_TRUE(contains(list, "Normal"));
    EXPECT_FALSE(contains(list, "normal"));
}

TEST_F(ShaderVariables, StructureTexts) {
    EXPECT_EQ(hlsl_struct_text(shader_struct("VS_OUTPUT")), "struct VS_OUTPUT\n{\n};\n\n");

    shader_struct s("cbuffer", "Constants");
    s.add_member(hlsl.make(4, "Color", "COLOR"));
    s.add_member(hlsl.make(3, "Color", "NORMAL"));
    s.add_members({hlsl.make(5, "Front", "SV_IsFrontFace"), hlsl.make(2, "Uv", "TEXCOORD")}, true);
    EXPECT_TRUE(s.has_member("Uv"));
    EXPECT_FALSE(s.has_member("Front"));
    EXPECT_EQ(hlsl_struct_text(s), "cbuffer Constants\n{\n    float4 Color : COLOR0;\n    float2 Uv : TEXCOORD0;\n};\n\n");
    s.merge_members({hlsl.make(3, "Color", "COLOR")});
    EXPECT_EQ(s.members.front().declaration, "float3 Color : COLOR0");

    shader_struct g("Varyings");
    g.add_member(glsl.make(4, "Color", "COLOR"));
    g.add_member(glsl.make(14, "Basis", "TEXCOORD", 1));
    EXPECT_EQ(glsl_interface_text(g, "out", "v_", true, true),
              "layout(location = 0) out vec4 v_Color;\nlayout(location = 1) out mat3 v_Basis;\n");
    EXPECT_EQ(glsl_copy_to_struct(g, "result", "v_"), "    result.Color = v_Color;\n    result.Basis = v_Basis;\n");
    EXPECT_EQ(glsl_copy_from_struct(g, "input", "v_"), "    v_Color = input.Color;\n    v_Basis = input.Basis;\n");
}

TEST_F(ShaderVariables, GlslInterfaceUsesThePlainTypeUnlessAskedForTheFullOne) {
    shader_variable v = glsl.make(11, "Id", "");
    v.type_name = "flat uvec2";
    v.plain_type = "uvec2";
    shader_struct g("Varyings");
    g.add_member(v);
    EXPECT_EQ(glsl_interface_text(g, "in", "", false, false), "in uvec2 Id;\n");
    EXPECT_EQ(glsl_interface_text(g, "in", "", true, false), "in flat uvec2 Id;\n");
}

TEST_F(ShaderVariables, FragmentsMergeVariablesAndAppendCode) {
    shader_fragment target{{hlsl.make(4, "Position", "POSITION")}, {}, {hlsl.make(4, "Color", "COLOR")}, "a();\n"};
    const shader_fragment source{{hlsl.make(4, "Position", "POSITION"), hlsl.make(3, "Normal", "NORMAL")},
                                 {hlsl.make(2, "Uv", "TEXCOORD")},
                                 {hlsl.make(3, "Color", "COLOR")},
                                 "b();\n"};
    source.merge_into(target);
    EXPECT_EQ(names(target.inputs), (std::vector<std::string>{"Position", "Normal"}));
    EXPECT_EQ(names(target.extra_inputs), (std::vector<std::string>{"Uv"}));
    EXPECT_EQ(target.outputs.size(), 1u);
    EXPECT_EQ(target.outputs.front().type_name, "float4");
    EXPECT_EQ(target.code, "a();\nb();\n");
}

TEST(MaterialCodeHash, MultipliesBy101AndWrapsIn32Bits) {
    EXPECT_EQ(material_code_hash(""), 0u);
    EXPECT_EQ(material_code_hash("a"), 97u);
    EXPECT_EQ(material_code_hash("ab"), 97u * 101u + 98u);
    // Bytes above 127 count as negative.
    EXPECT_EQ(material_code_hash("\xff"), 0xffffffffu);
    // Five 'z' already exceed 32 bits: the hash keeps the low 32 bits.
    std::uint64_t wide = 0;
    for (int i = 0; i < 6; ++i) wide = wide * 101u + 'z';
    ASSERT_GT(wide, 0xffffffffull);
    EXPECT_EQ(material_code_hash("zzzzzz"), static_cast<std::uint32_t>(wide));
}

}  // namespace
}  // namespace zel::graphics
