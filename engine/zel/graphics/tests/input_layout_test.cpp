#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/input_layout_desc.hpp"
#include "engine/zel/graphics/murmur_hash64a.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace {

using namespace zel::graphics;

constexpr std::int32_t float3 = DXGI_FORMAT_R32G32B32_FLOAT;
constexpr std::int32_t float2 = DXGI_FORMAT_R32G32_FLOAT;
constexpr std::int32_t rgba8 = DXGI_FORMAT_R8G8B8A8_UNORM;
constexpr std::int32_t half2 = DXGI_FORMAT_R16G16_FLOAT;

struct InputLayout : ::testing::Test {
    zel::symbol_table symbols;

    // POSITION, TEXCOORD in stream 0 and COLOR in stream 1.
    input_layout_desc two_streams() {
        input_layout_builder b(symbols, 3);
        b.add_element("POSITION", 0, float3, 0, false, 0);
        b.add_element("TEXCOORD", 0, float2, 0, false, 0);
        b.add_element("COLOR", 0, rgba8, 1, false, 0);
        input_layout_desc d;
        b.build(d);
        return d;
    }
};

// One field of every element, in layout order.
template <typename T>
std::vector<T> each(const input_layout_desc& d, T input_element::*field) {
    std::vector<T> out;
    for (const input_element& e : d.m_elements) out.push_back(e.*field);
    return out;
}
std::vector<std::string> names(const input_layout_desc& d) { return each(d, &input_element::semantic_name); }
std::vector<std::int32_t> offsets(const input_layout_desc& d) { return each(d, &input_element::offset); }
std::vector<std::int32_t> slots(const input_layout_desc& d) { return each(d, &input_element::slot); }

// The bytes the hash is defined over, written out independently.
std::vector<unsigned char> serialised(const input_layout_desc& d) {
    std::vector<unsigned char> out;
    const auto put = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    put(d.m_stream_count);
    for (std::int32_t i = 0; i < d.m_stream_count; ++i) put(d.m_strides[static_cast<std::size_t>(i)]);
    for (const input_element& e : d.m_elements) {
        out.insert(out.end(), e.semantic_name.begin(), e.semantic_name.end());
        put(e.semantic.index);
        put(e.format);
        put(e.slot);
        put(e.offset);
        out.push_back(e.per_instance ? 1 : 0);
        put(e.step_rate);
    }
    return out;
}

std::uint64_t reference_hash(const input_layout_desc& d) {
    const auto bytes = serialised(d);
    return murmur_hash64a(bytes.data(), bytes.size(), 0);
}

TEST_F(InputLayout, ElementsFollowEachOtherPerStream) {
    const input_layout_desc d = two_streams();
    EXPECT_EQ(names(d), (std::vector<std::string>{"POSITION", "TEXCOORD", "COLOR"}));
    EXPECT_EQ(offsets(d), (std::vector<std::int32_t>{0, 12, 0}));
    EXPECT_EQ(slots(d), (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(d.m_stream_count, 2);
    EXPECT_EQ(d.m_strides, (std::array<std::int32_t, 4>{20, 4, 0, 0}));
    EXPECT_EQ(symbols.name(d.m_elements[1].semantic.indexed_name), "TEXCOORD0");
    EXPECT_EQ(d.m_hash, reference_hash(d));
}

TEST_F(InputLayout, BuildLeavesTheBuilderWithoutElements) {
    input_layout_builder b(symbols, 1);
    b.add_element("POSITION", 0, float3, 0, false, 0);
    input_layout_desc d;
    b.build(d);
    EXPECT_EQ(d.m_elements.size(), 1u);
    EXPECT_TRUE(b.m_elements.empty());
}

TEST_F(InputLayout, SemanticOrderSortsEachStreamAndLaysItOutAgain) {
    struct row {
        std::vector<std::pair<std::string, std::int32_t>> order;
        std::vector<std::string> expected;
        std::vector<std::int32_t> expected_offsets;
    };
    // Added as NORMAL (float3), POSITION (float3), TEXCOORD (float2), all slot 0.
    const std::vector<row> table{
        {{{"TEXCOORD", 2}, {"NORMAL", 3}}, {"TEXCOORD", "NORMAL", "POSITION"}, {0, 8, 20}},
        {{{"POSITION", 0}, {"TEXCOORD", 2}, {"NORMAL", 3}}, {"POSITION", "TEXCOORD", "NORMAL"}, {0, 12, 20}},
        // Unordered names keep the order they were added in.
        {{{"TEXCOORD", -1}}, {"TEXCOORD", "NORMAL", "POSITION"}, {0, 8, 20}},
        {{{"UNUSED", 0}}, {"NORMAL", "POSITION", "TEXCOORD"}, {0, 12, 24}},
    };
    for (const row& r : table) {
        input_layout_builder b(symbols, 3);
        for (const auto& [name, value] : r.order) b.m_semantic_order[symbols.get(name.c_str()).index] = value;
        b.add_element("NORMAL", 0, float3, 0, false, 0);
        b.add_element("POSITION", 0, float3, 0, false, 0);
        b.add_element("TEXCOORD", 0, float2, 0, false, 0);
        input_layout_desc d;
        b.build(d);
        EXPECT_EQ(names(d), r.expected);
        EXPECT_EQ(offsets(d), r.expected_offsets);
        EXPECT_EQ(d.m_strides[0], 32);
        EXPECT_EQ(d.m_hash, reference_hash(d));
    }
}

TEST_F(InputLayout, SemanticOrderKeepsStreamsApart) {
    input_layout_builder b(symbols, 4);
    b.m_semantic_order[symbols.get("COLOR").index] = 0;
    b.m_semantic_order[symbols.get("TEXCOORD").index] = 1;
    b.add_element("TEXCOORD", 1, half2, 1, true, 1);
    b.add_element("POSITION", 0, float3, 0, false, 0);
    b.add_element("COLOR", 0, rgba8, 1, true, 1);
    b.add_element("TEXCOORD", 0, float2, 0, false, 0);
    input_layout_desc d;
    b.build(d);
    EXPECT_EQ(names(d), (std::vector<std::string>{"TEXCOORD", "POSITION", "COLOR", "TEXCOORD"}));
    EXPECT_EQ(slots(d), (std::vector<std::int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(offsets(d), (std::vector<std::int32_t>{0, 8, 0, 4}));
    EXPECT_EQ(d.m_strides, (std::array<std::int32_t, 4>{20, 8, 0, 0}));
}

TEST_F(InputLayout, ReflectedSignaturesHaveNoSizes) {
    input_layout_builder b(symbols, 2);
    b.add_element("SV_Position", 0, 0, 0, false, 0);
    b.add_element("TEXCOORD", 4, 0, 0, false, 0);
    input_layout_desc d;
    b.build(d);
    EXPECT_EQ(d.m_stream_count, 1);
    EXPECT_EQ(d.m_strides[0], 0);
    EXPECT_EQ(offsets(d), (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(d.m_elements[0].semantic.system_value);
    EXPECT_EQ(symbols.name(d.m_elements[1].semantic.indexed_name), "TEXCOORD4");
}

TEST_F(InputLayout, BadSlotsAndSizelessFormatsAreRefusedWithoutChangingTheBuilder) {
    struct row {
        std::int32_t slot, format;
    };
    const std::vector<row> table{{-1, float2}, {4, float2}, {1000000, float2}, {0, DXGI_FORMAT_BC1_UNORM}};
    for (const row& r : table) {
        input_layout_builder b(symbols, 1);
        b.add_element("POSITION", 0, float3, 0, false, 0);
        EXPECT_THROW(b.add_element("X", 0, r.format, r.slot, false, 0), graphics_error) << r.slot;
        EXPECT_EQ(b.m_elements.size(), 1u);
        EXPECT_EQ(b.m_stream_count, 1);
        EXPECT_EQ(b.m_strides, (std::array<std::int32_t, 4>{12, 0, 0, 0}));
    }
}

TEST_F(InputLayout, ForStreamTakesOneStreamToSlotZero) {
    const input_layout_desc source = two_streams();
    const input_layout_desc color = input_layout_desc::for_stream(source, 1);
    EXPECT_EQ(names(color), (std::vector<std::string>{"COLOR"}));
    EXPECT_EQ(slots(color), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(color.m_stream_count, 1);
    EXPECT_EQ(color.m_strides, (std::array<std::int32_t, 4>{4, 0, 0, 0}));
    EXPECT_EQ(color.m_hash, reference_hash(color));

    const input_layout_desc first = input_layout_desc::for_stream(source, 0);
    EXPECT_EQ(offsets(first), (std::vector<std::int32_t>{0, 12}));
    EXPECT_EQ(first.m_strides[0], 20);

    const input_layout_desc unused = input_layout_desc::for_stream(source, 3);
    EXPECT_TRUE(unused.m_elements.empty());
    EXPECT_EQ(unused.m_stream_count, 1);
    EXPECT_EQ(unused.m_strides[0], 0);

    EXPECT_THROW(input_layout_desc::for_stream(source, 4), graphics_error);
    EXPECT_THROW(input_layout_desc::for_stream(source, -1), graphics_error);
}

TEST_F(InputLayout, CombineAppendsTheSecondsStreams) {
    const input_layout_desc one = input_layout_desc::for_stream(two_streams(), 0);
    const input_layout_desc both = input_layout_desc::combine(one, two_streams());
    EXPECT_EQ(both.m_stream_count, 3);
    EXPECT_EQ(names(both), (std::vector<std::string>{"POSITION", "TEXCOORD", "POSITION", "TEXCOORD", "COLOR"}));
    EXPECT_EQ(slots(both), (std::vector<std::int32_t>{0, 0, 1, 1, 2}));
    EXPECT_EQ(both.m_strides, (std::array<std::int32_t, 4>{20, 20, 4, 0}));
    EXPECT_EQ(both.m_hash, reference_hash(both));

    // Four streams fit; a fifth would index past the stride table.
    const input_layout_desc four = input_layout_desc::combine(two_streams(), two_streams());
    EXPECT_EQ(four.m_stream_count, 4);
    EXPECT_THROW(input_layout_desc::combine(four, one), graphics_error);
}

TEST_F(InputLayout, HashCoversEveryField) {
    const input_layout_desc base = two_streams();
    const std::vector<std::function<void(input_layout_desc&)>> changes{
        [](input_layout_desc& d) { d.m_elements[1].semantic_name = "TEXCOORE"; },
        [](input_layout_desc& d) { d.m_elements[1].semantic.index = 1; },
        [](input_layout_desc& d) { d.m_elements[1].format = half2; },
        [](input_layout_desc& d) { d.m_elements[1].slot = 1; },
        [](input_layout_desc& d) { d.m_elements[1].offset = 16; },
        [](input_layout_desc& d) { d.m_elements[1].per_instance = true; },
        [](input_layout_desc& d) { d.m_elements[1].step_rate = 1; },
        [](input_layout_desc& d) { d.m_strides[1] = 8; },
        [](input_layout_desc& d) { d.m_stream_count = 3; },
        [](input_layout_desc& d) { d.m_elements.pop_back(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        input_layout_desc changed = base;
        changes[i](changed);
        changed.update_hash();
        EXPECT_NE(changed.m_hash, base.m_hash) << "change " << i;
        EXPECT_EQ(changed.m_hash, reference_hash(changed)) << "change " << i;
    }
    // Strides of unused streams take no part.
    input_layout_desc same = base;
    same.m_strides[3] = 99;
    EXPECT_EQ(same.compute_hash(), base.m_hash);
}

TEST_F(InputLayout, LongSemanticNamesNeverOverrunTheHashBuffer) {
    // Names as long as a content shader cares to make them: the serialised
    // description grows past the fixed buffer and is hashed whole.
    for (const std::size_t length : {std::size_t{2000}, std::size_t{2048}, std::size_t{5000}}) {
        input_layout_builder b(symbols, 2);
        b.add_element(std::string(length, 'N'), 0, float3, 0, false, 0);
        b.add_element(std::string(length, 'M'), 1, float2, 0, false, 0);
        input_layout_desc d;
        b.build(d);
        EXPECT_GT(d.serialized_size(), input_layout_desc::hash_buffer_size);
        EXPECT_EQ(d.m_hash, reference_hash(d)) << length;

        input_layout_desc shorter = d;
        shorter.m_elements[1].semantic_name.pop_back();
        shorter.update_hash();
        EXPECT_NE(shorter.m_hash, d.m_hash) << length;
    }
    // Exactly the buffer's size still uses it.
    input_layout_desc exact;
    exact.m_stream_count = 1;
    exact.m_elements.resize(1);
    exact.m_elements[0].semantic_name = std::string(input_layout_desc::hash_buffer_size - 8 - 21, 'X');
    EXPECT_EQ(exact.serialized_size(), input_layout_desc::hash_buffer_size);
    EXPECT_EQ(exact.compute_hash(), reference_hash(exact));
}

TEST_F(InputLayout, ImpossibleStreamCountsAreRefusedBeforeHashing) {
    input_layout_desc d = two_streams();
    d.m_stream_count = 5;
    EXPECT_THROW(d.update_hash(), graphics_error);
    d.m_stream_count = -1;
    EXPECT_THROW(d.update_hash(), graphics_error);
}

TEST_F(InputLayout, EmptyDescriptionsHashAlike) {
    input_layout_builder b(symbols, 0);
    input_layout_desc built;
    b.build(built);
    const input_layout_desc fresh;
    EXPECT_EQ(fresh.m_stream_count, 0);
    EXPECT_TRUE(fresh.m_elements.empty());
    EXPECT_EQ(fresh.m_strides, (std::array<std::int32_t, 4>{}));
    EXPECT_EQ(fresh.m_hash, built.m_hash);
    EXPECT_EQ(fresh.m_hash, reference_hash(fresh));
}

TEST_F(InputLayout, MoveAssignmentCarriesEverything) {
    input_layout_desc source = two_streams();
    const input_layout_desc copy = source;
    input_layout_desc target;
    target = std::move(source);
    EXPECT_EQ(names(target), names(copy));
    EXPECT_EQ(target.m_stream_count, copy.m_stream_count);
    EXPECT_EQ(target.m_strides, copy.m_strides);
    EXPECT_EQ(target.m_hash, copy.m_hash);
}

}  // namespace
