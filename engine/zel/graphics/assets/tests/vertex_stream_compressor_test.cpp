// Re-laying converted vertex streams into three slots: slot choice, the
// compressed formats and their bits, index sections and position bounds.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/graphics/assets/transformation_shader_builder.hpp"
#include "engine/zel/graphics/assets/vertex_stream_compressor.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/math/float_conversion.hpp"

namespace zel::graphics::assets {
namespace {

struct element_spec {
    const char* name;
    std::int32_t index;
    std::int32_t format;
};

class compressor : public ::testing::Test {
protected:
    input_layout_desc stream(std::initializer_list<element_spec> elements) {
        input_layout_builder b(symbols, 0);
        for (const auto& e : elements) b.add_element(e.name, e.index, e.format, 0, false, 0);
        input_layout_desc d;
        b.build(d);
        return d;
    }
    static std::vector<std::uint8_t> floats(std::initializer_list<float> values) {
        std::vector<std::uint8_t> out(values.size() * 4);
        std::memcpy(out.data(), std::data(values), out.size());
        return out;
    }
    const input_element& element(const vertex_stream_compressor& c, const char* name) {
        for (const auto& e : c.layout().m_elements)
            if (e.semantic_name == name) return e;
        throw std::runtime_error(name);
    }
    std::uint32_t word_at(const vertex_stream_compressor& c, const input_element& e, std::size_t vertex) {
        std::uint32_t w;
        std::memcpy(&w, c.slot_data()[e.slot].data() + vertex * c.layout().m_strides[e.slot] + e.offset, 4);
        return w;
    }

    symbol_table symbols;
    math::float_conversion halves;
    // The settings the deferred renderer's transformation shaders read.
    vertex_compression_settings settings = compression_settings(transformation_shader_options{false, true, true, false, 1});
};

TEST_F(compressor, deferred_settings_read_as_compression_flags) {
    EXPECT_FALSE(settings.normals_to_snorm8);
    EXPECT_TRUE(settings.normals_to_unorm10);
    EXPECT_TRUE(settings.normals_to_half);
    EXPECT_FALSE(settings.texcoords_to_half);
    EXPECT_TRUE(settings.colors_to_half);
}

TEST_F(compressor, normals_and_tangents_become_10_10_10_2_with_w_in_the_top_bits) {
    vertex_stream_compressor c(symbols, halves.base.data(), halves.shift.data(), settings);
    const auto d = stream({{"POSITION", 0, 6}, {"NORMAL", 0, 6}, {"TANGENT", 0, 2}});
    c.add_stream(d);
    c.build_layout();
    // Two vertices: tangent w -1, then 1.
    c.convert_stream(d, floats({1, 2, 3, 0, 0, 2, 1, 0, 0, -1,  //
                                4, 5, 6, 0, 1, 0, 0, 1, 0, 1}));
    const auto& normal = element(c, "NORMAL");
    const auto& tangent = element(c, "TANGENT");
    EXPECT_EQ(normal.format, 24);
    EXPECT_EQ(tangent.format, 24);
    EXPECT_EQ(normal.slot, 1);
    EXPECT_EQ(word_at(c, normal, 0) >> 30, 0u);
    EXPECT_EQ(word_at(c, normal, 0), (512u + 511u) << 20 | 512u << 10 | 512u);  // (0, 0, 1) normalised
    EXPECT_EQ(word_at(c, tangent, 0) >> 30, 1u);
    EXPECT_EQ(word_at(c, tangent, 1) >> 30, 3u);
    const auto& position = element(c, "POSITION");
    EXPECT_EQ(position.slot, 0);
    float p[3];
    std::memcpy(p, c.slot_data()[0].data() + 12, 12);
    EXPECT_EQ(p[2], 6.0f);
}

TEST_F(compressor, slots_by_indexed_then_bare_name_else_two) {
    vertex_stream_compressor c(symbols, halves.base.data(), halves.shift.data(), settings);
    const auto d = stream({{"TEXCOORD", 2, 16}, {"BLENDWEIGHT", 0, 2}, {"DisplacementNormal", 0, 6}, {"COLOR", 0, 2}});
    c.add_stream(d);
    c.build_layout();
    EXPECT_EQ(element(c, "TEXCOORD").slot, 1);
    EXPECT_EQ(element(c, "TEXCOORD").format, 16);  // texcoords stay 32-bit here
    EXPECT_EQ(element(c, "BLENDWEIGHT").slot, 2);
    EXPECT_EQ(element(c, "DisplacementNormal").slot, 0);
    EXPECT_EQ(element(c, "DisplacementNormal").format, 24);
    EXPECT_EQ(element(c, "COLOR").format, 10);
    c.convert_stream(d, floats({0.5f, 0.25f, 1, 2, 3, 4, 0, 1, 0, 1, 0.5f, 2, 0}));
    const auto& color = element(c, "COLOR");
    std::uint16_t halves[4];
    std::memcpy(halves, c.slot_data()[1].data() + color.offset, 8);
    EXPECT_EQ(halves[0], 0x3C00);  // 1.0
    EXPECT_EQ(halves[1], 0x3800);  // 0.5
    EXPECT_EQ(halves[2], 0x4000);  // 2.0
    EXPECT_EQ(halves[3], 0x0000);
}

TEST_F(compressor, snorm8_and_half_normal_settings) {
    vertex_stream_compressor c8(symbols, halves.base.data(), halves.shift.data(), {true, true, true, true, false});
    const auto d = stream({{"NORMAL", 0, 6}, {"TEXCOORD", 0, 16}});
    c8.add_stream(d);
    c8.build_layout();
    EXPECT_EQ(element(c8, "NORMAL").format, 31);
    EXPECT_EQ(element(c8, "TEXCOORD").format, 34);
    c8.convert_stream(d, floats({1, -1, 0, 1, 2}));
    EXPECT_EQ(word_at(c8, element(c8, "NORMAL"), 0), 0x00817Fu);

    vertex_stream_compressor half(symbols, halves.base.data(), halves.shift.data(), {false, false, true, false, false});
    half.add_stream(d);
    half.build_layout();
    EXPECT_EQ(element(half, "NORMAL").format, 10);
}

TEST_F(compressor, streams_of_different_lengths_are_refused) {
    vertex_stream_compressor c(symbols, halves.base.data(), halves.shift.data(), settings);
    const auto a = stream({{"POSITION", 0, 6}});
    const auto b = stream({{"NORMAL", 0, 6}});
    c.add_stream(a);
    c.add_stream(b);
    c.build_layout();
    c.convert_stream(a, floats({0, 0, 0, 1, 1, 1}));
    EXPECT_THROW(c.convert_stream(b, floats({0, 0, 1, 0, 0, 1, 0, 0, 1})), graphics_error);
}

TEST(split_index_sections, markers_become_bounds) {
    std::vector<std::uint16_t> out;
    std::vector<std::uint32_t> bounds;
    split_index_sections({0, 1, 2, 65534, 3, 4, 5}, out, bounds);
    EXPECT_EQ(out, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(bounds, (std::vector<std::uint32_t>{0, 3, 6}));
    out.clear();
    bounds.clear();
    split_index_sections({2, 1, 0}, out, bounds);
    EXPECT_EQ(bounds, (std::vector<std::uint32_t>{0, 3}));
}

TEST_F(compressor, position_bounds) {
    const auto d = stream({{"NORMAL", 0, 6}, {"POSITION", 0, 6}});
    auto b = compute_position_bounds(d, floats({0, 0, 1, 2, 2, 2, 0, 0, 1, 2, 2, 2}));
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.center, (std::array<float, 3>{2, 2, 2}));
    EXPECT_EQ(b.half_extent, (std::array<float, 3>{0, 0, 0}));
    b = compute_position_bounds(d, floats({0, 0, 1, -1, 0, 4, 0, 0, 1, 3, 2, 8}));
    EXPECT_EQ(b.center, (std::array<float, 3>{1, 1, 6}));
    EXPECT_EQ(b.half_extent, (std::array<float, 3>{2, 1, 2}));
    EXPECT_FALSE(compute_position_bounds(stream({{"NORMAL", 0, 6}}), floats({0, 0, 1})).found);
    // No whole vertex: found, centred at 0.
    b = compute_position_bounds(d, {});
    EXPECT_TRUE(b.found);
    EXPECT_EQ(b.center, (std::array<float, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace zel::graphics::assets
