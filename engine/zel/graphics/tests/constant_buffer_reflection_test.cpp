#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace {

using namespace zel::graphics;
using builder = constant_buffer_reflection_builder;

struct placed {
    std::string name;
    int offset;
    int size;
};

struct packing_case {
    const char* title;
    std::function<void(builder&)> add;
    std::vector<placed> directx;
    int directx_size;
    std::vector<placed> std140;
    int std140_size;
};

void expect_entries(const constant_buffer_reflection& r, const std::vector<placed>& expected, const char* title,
                    const char* layout) {
    ASSERT_EQ(r.entries().size(), expected.size()) << title << " " << layout;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.entries()[i].name, expected[i].name) << title << " " << layout;
        EXPECT_EQ(r.entries()[i].offset, expected[i].offset) << title << " " << layout << " " << expected[i].name;
        EXPECT_EQ(r.entries()[i].size, expected[i].size) << title << " " << layout << " " << expected[i].name;
    }
}

// Each case runs the same calls in both layouts; the Direct3D column is
// the register packing the HLSL compiler uses for cbuffers.
TEST(ConstantBufferReflectionBuilder, PacksLikeRegistersAndLikeStd140) {
    const std::vector<packing_case> cases{
        {"worked example",
         [](builder& b) {
             b.add_constant("A");
             b.add_constant("B", 3);
             b.add_constant("C", 2);
             b.add_constant("D", 4);
             b.add_matrix("E", 4, 4);
             b.add_constant("F");
             b.add_constant_array("G", 1, 2);
         },
         {{"A", 0, 4}, {"B", 4, 12}, {"C", 16, 8}, {"D", 32, 16}, {"E", 48, 64}, {"F", 112, 4}, {"G", 128, 20}},
         160,
         {{"A", 0, 4}, {"B", 16, 12}, {"C", 32, 8}, {"D", 48, 16}, {"E", 64, 64}, {"F", 128, 4}, {"G", 144, 32}},
         176},
        {"scalar after float3 fills the row",
         [](builder& b) {
             b.add_constant("v", 3);
             b.add_constant("s");
             b.add_constant("t");
         },
         {{"v", 0, 12}, {"s", 12, 4}, {"t", 16, 4}},
         32,
         {{"v", 0, 12}, {"s", 12, 4}, {"t", 16, 4}},
         32},
        {"float3 after a scalar",
         [](builder& b) {
             b.add_constant("s");
             b.add_constant("v", 3);
         },
         {{"s", 0, 4}, {"v", 4, 12}},
         16,
         {{"s", 0, 4}, {"v", 16, 12}},
         32},
        {"float2 does not straddle a row",
         [](builder& b) {
             b.add_constant("v", 3);
             b.add_constant("w", 2);
         },
         {{"v", 0, 12}, {"w", 16, 8}},
         32,
         {{"v", 0, 12}, {"w", 16, 8}},
         32},
        {"scalar after float3x3 packs into the last row",
         [](builder& b) {
             b.add_matrix("m", 3, 3);
             b.add_constant("s");
         },
         {{"m", 0, 44}, {"s", 44, 4}},
         48,
         {{"m", 0, 48}, {"s", 48, 4}},
         64},
        {"float4x4 array",
         [](builder& b) {
             b.add_constant("s");
             b.add_matrix4x4_array("bones", 3);
         },
         {{"s", 0, 4}, {"bones", 16, 192}},
         208,
         {{"s", 0, 4}, {"bones", 16, 192}},
         208},
        {"float2 array elements take whole rows but the last",
         [](builder& b) {
             b.add_constant_array("a", 2, 3);
             b.add_constant("s", 2);
         },
         {{"a", 0, 40}, {"s", 40, 8}},
         48,
         {{"a", 0, 48}, {"s", 48, 8}},
         64},
        {"array after a scalar starts on a row",
         [](builder& b) {
             b.add_constant("s");
             b.add_constant_array("a", 4, 2);
         },
         {{"s", 0, 4}, {"a", 16, 32}},
         48,
         {{"s", 0, 4}, {"a", 16, 32}},
         48},
        // A struct { float3 p; float r; } followed by a float2: its members
        // are placed one by one, then the next constant continues after them.
        {"struct members then a vector",
         [](builder& b) {
             b.add_constant("light.p", 3);
             b.add_constant("light.r");
             b.add_constant("uv", 2);
         },
         {{"light.p", 0, 12}, {"light.r", 12, 4}, {"uv", 16, 8}},
         32,
         {{"light.p", 0, 12}, {"light.r", 12, 4}, {"uv", 16, 8}},
         32},
        {"scalar after an entry ending at 14",
         [](builder& b) {
             b.add_entry("x", 10, 4);
             b.add_constant("y");
         },
         {{"x", 10, 4}, {"y", 16, 4}},
         32,
         {{"x", 10, 4}, {"y", 16, 4}},
         32},
        {"vec2 in std140 aligns to 8",
         [](builder& b) {
             b.add_constant("s");
             b.add_constant("w", 2);
         },
         {{"s", 0, 4}, {"w", 4, 8}},
         16,
         {{"s", 0, 4}, {"w", 8, 8}},
         16},
        {"nothing added", [](builder&) {}, {}, 0, {}, 0},
    };
    for (const packing_case& c : cases) {
        for (const auto layout : {constant_buffer_layout::directx, constant_buffer_layout::opengl_std140}) {
            zel::symbol_table symbols;
            builder b(symbols, layout);
            c.add(b);
            const auto reflection = b.build();
            const bool directx = layout == constant_buffer_layout::directx;
            expect_entries(*reflection, directx ? c.directx : c.std140, c.title, directx ? "directx" : "std140");
            EXPECT_EQ(reflection->size(), directx ? c.directx_size : c.std140_size) << c.title;
            EXPECT_EQ(reflection->size() % 16, 0) << c.title;
        }
    }
}

TEST(ConstantBufferReflectionBuilder, BuildMovesNameAndEntriesOutAndInternsNames) {
    zel::symbol_table symbols;
    builder b(symbols);
    EXPECT_EQ(b.layout(), constant_buffer_layout::directx);
    b.set_name("per_frame");
    b.add_constant("time");
    b.add_entry("view", 16, 64);
    const auto r = b.build();
    EXPECT_EQ(r->name(), "per_frame");
    EXPECT_EQ(r->name_symbol(), symbols.get("per_frame"));
    EXPECT_EQ(r->size(), 80);
    ASSERT_EQ(r->entries().size(), 2u);
    EXPECT_EQ(r->entries()[0].name_symbol, symbols.get("time"));
    EXPECT_EQ(r->entries()[1].name_symbol, symbols.get("view"));
    ASSERT_NE(r->find("view"), nullptr);
    EXPECT_EQ(r->find("view")->offset, 16);
    EXPECT_EQ(r->find("missing"), nullptr);

    // The builder is emptied but keeps its size.
    EXPECT_TRUE(b.name().empty());
    EXPECT_TRUE(b.entries().empty());
    EXPECT_EQ(b.size(), 80);
}

TEST(ConstantBufferReflectionBuilder, ExplicitEntriesKeepTheirOffsetsAndRaiseTheSize) {
    zel::symbol_table symbols;
    builder b(symbols, static_cast<constant_buffer_layout>(0));
    b.add_entry("far", 100, 4);
    b.add_entry("near", 0, 4);
    const auto r = b.build();
    EXPECT_EQ(r->entries()[0].offset, 100);
    EXPECT_EQ(r->entries()[1].offset, 0);
    EXPECT_EQ(r->size(), 112);  // the largest end, not the last one
}

TEST(ConstantBufferReflectionBuilder, PackedFormsRefuseAnUnknownLayout) {
    zel::symbol_table symbols;
    builder b(symbols, static_cast<constant_buffer_layout>(3));
    try {
        b.add_constant("x", 2);
        FAIL() << "no error";
    } catch (const graphics_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: engine/zel/graphics/constant_buffer_reflection\nLine: 140\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Expression: m_layout == constant_buffer_layout::directx || m_layout == "
                            "constant_buffer_layout::opengl_std140"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Manual constant buffer reflection building can only be done with known layouts"),
                  std::string::npos)
            << text;
    }
    EXPECT_THROW(b.add_constant("s"), graphics_error);
    EXPECT_THROW(b.add_matrix4x4_array("m", 1), graphics_error);
    EXPECT_TRUE(b.entries().empty());
    EXPECT_EQ(b.size(), 0);
}

TEST(ConstantBufferReflectionBuilder, ImpossibleShapesAreRefused) {
    zel::symbol_table symbols;
    builder b(symbols);
    EXPECT_THROW(b.add_constant("wide", 5), graphics_error);
    EXPECT_THROW(b.add_constant("none", 0), graphics_error);
    EXPECT_THROW(b.add_constant("rows", 4, 0, 1), graphics_error);
    EXPECT_THROW(b.add_constant_array("count", 4, 0), graphics_error);
    EXPECT_TRUE(b.entries().empty());
}

}  // namespace
