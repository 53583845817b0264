#include <gtest/gtest.h>

#include <optional>

#include "engine_d3d11/d3d11/hlsl_value.hpp"

namespace {

using namespace zel::d3d11::rendering;

TEST(D3D11HlslValue, DeclaresTypeNameAndIndexedSemantic) {
    zel::symbol_table symbols;
    struct case_t {
        hlsl_value value;
        const char* declaration;
    };
    const case_t cases[] = {
        {make_hlsl_value(symbols, "float4", "Position", "SV_Position"), "float4 Position : SV_Position0"},
        {make_hlsl_value_index_1(symbols, "float2", "TexCoord1", "TEXCOORD"), "float2 TexCoord1 : TEXCOORD1"},
        {make_hlsl_value(symbols, "float4", "Position", ""), "float4 Position"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.declaration(), c.declaration);
    EXPECT_EQ(cases[1].value.type()->name(), "float2");
    EXPECT_EQ(cases[1].value.name(), "TexCoord1");
    EXPECT_EQ(cases[1].value.semantic().index(), 1u);
    EXPECT_EQ(cases[1].value.semantic().name(), symbols.get("TEXCOORD"));
    EXPECT_EQ(cases[2].value.semantic().indexed_name().name(), "");
}

TEST(D3D11HlslValue, ValuesShareTheirSymbolsAndEitherOutlivesTheOther) {
    zel::symbol_table symbols;
    std::optional<hlsl_value> first = make_hlsl_value(symbols, "float3", "Normal", "NORMAL");
    std::optional<hlsl_value> second = make_hlsl_value(symbols, "float3", "Normal2", "NORMAL");
    const auto name = first->semantic().name().index();
    const auto indexed = first->semantic().indexed_name().index();
    EXPECT_EQ(second->semantic().name().index(), name);
    EXPECT_EQ(second->semantic().indexed_name().index(), indexed);
    const auto uses = symbols.use_count(indexed);

    first.reset();
    EXPECT_EQ(symbols.use_count(indexed), uses - 1);
    EXPECT_EQ(second->semantic().indexed_name().name(), "NORMAL0");
    EXPECT_EQ(second->semantic().name().name(), "NORMAL");
    // A new name does not take the slots the second value still uses.
    const zel::symbol other = symbols.get("OTHER");
    EXPECT_NE(other.index(), name);
    EXPECT_NE(other.index(), indexed);
    second.reset();
    EXPECT_EQ(symbols.use_count(indexed), uses - 2);
}

}  // namespace
