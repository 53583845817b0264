// Mesh attribute maps: reading against an element table, lookup, comparison,
// writing with the writer's numbering, the type ids and forged payloads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/zel/scenestore/attribute_map.hpp"
#include "engine/zel/scenestore/polygon_pool.hpp"
#include "engine/zel/scenestore/tests/mesh_bytes.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::testing::error_message;
using float2 = zel::math::vector<float, 2>;
using float3 = zel::math::vector<float, 3>;

// A map payload inside a chunk, read against `table`.
template <class ElementPtr>
void read_payload(attribute_map_base<ElementPtr>& map, const std::string& payload,
                  const std::vector<ElementPtr>& table) {
    chunk_bytes bytes(chunk("CRNA", payload));
    map.read(bytes.outer, table);
}

std::uint32_t type_of(const char* id) {
    return (std::uint32_t(id[0]) << 24) | (std::uint32_t(id[1]) << 16) | (std::uint32_t(id[2]) << 8) |
           std::uint32_t(id[3]);
}

struct corners3 {
    corner elements[3];
    std::vector<corner*> table{&elements[0], &elements[1], &elements[2]};
};

TEST(AttributeMaps, ReadValuesAreFoundByElement) {
    corners3 c;
    auto map = make_corner_attribute_map(iff_chunk_id("FLT2"));
    read_payload(*map, u32s({2, 1, 0}) + floats({0.5f, 0.5f, 1.0f, 0.0f}), c.table);
    auto& typed = dynamic_cast<attribute_map<corner*, float2>&>(*map);
    EXPECT_EQ(map->value_type(), typeid(float2));
    EXPECT_TRUE(typed.sorted());
    ASSERT_NE(typed.find(c.table[1]), nullptr);
    EXPECT_EQ(typed.find(c.table[1])->second, (float2{{0.5f, 0.5f}}));
    EXPECT_EQ(typed.find(c.table[0])->second, (float2{{1.0f, 0.0f}}));
    EXPECT_EQ(typed.find(c.table[2]), nullptr);

    // Duplicate indices give two entries for one element; find gives one.
    read_payload(*map, u32s({3, 2, 2, 0}) + floats({1, 1, 2, 2, 3, 3}), c.table);
    EXPECT_EQ(map->size(), 3u);
    const float first = typed.find(c.table[2])->second[0];
    EXPECT_TRUE(first == 1.0f || first == 2.0f);
    EXPECT_EQ(typed.find(c.table[1]), nullptr);
}

TEST(AttributeMaps, ForgedOrBrokenPayloadsAreRefused) {
    corners3 c;
    struct bad_case {
        const char* type;
        std::string payload;
        std::string message;
    } cases[] = {
        {"FLT1", u32s({2, 1, 3}) + floats({1, 2}), "Invalid index 3 (3 available)"},
        // A count the chunk cannot hold is refused before anything is sized.
        {"FLT4", u32s({0x40000000, 0}), "Attempted to read past end of IFF chunk \"CRNA\""},
        {"FLT3", u32s({1, 0}) + floats({1, 2}), "Attempted to read past end of IFF chunk \"CRNA\""},
        {"FLT1", "", "Attempted to read past end of IFF chunk \"CRNA\""},
    };
    for (const auto& bad : cases) {
        auto map = make_corner_attribute_map(type_of(bad.type));
        EXPECT_EQ(error_message([&] { read_payload(*map, bad.payload, c.table); }), bad.message) << bad.type;
    }
    EXPECT_EQ(error_message([] { make_point_attribute_map(iff_chunk_id("FLT5")); }),
              "Unsupported attribute map type \"FLT5\"");
}

TEST(AttributeMaps, EmptyMapsReadAndWriteTheirCount) {
    corners3 c;
    auto map = make_polygon_attribute_map(iff_chunk_id("FLT1"));
    std::vector<polygon*> none;
    chunk_bytes bytes(chunk("POLA", u32s({0})));
    map->read(bytes.outer, none);
    EXPECT_EQ(map->size(), 0u);
    const std::string written = written_into_chunk([&](zel::iff_chunk_writer& w) { map->write(w, {}); });
    EXPECT_EQ(written, chunk("OUTR", u32s({0})));
}

TEST(AttributeMaps, WriteUsesTheWritersNumbering) {
    corners3 c;
    auto map = make_corner_attribute_map(iff_chunk_id("FLT3"));
    read_payload(*map, u32s({2, 0, 2}) + floats({1, 2, 3, 4, 5, 6}), c.table);
    const attribute_map_base<corner*>::numbering numbers{{c.table[0], 9}, {c.table[2], 7}};
    const std::string written = written_into_chunk([&](zel::iff_chunk_writer& w) { map->write(w, numbers); });
    // Entries go out in the order of their numbers.
    EXPECT_EQ(written, chunk("OUTR", u32s({2, 7, 9}) + floats({4, 5, 6, 1, 2, 3})));
    EXPECT_EQ(error_message([&] {
                  written_into_chunk([&](zel::iff_chunk_writer& w) { map->write(w, {{c.table[0], 1}}); });
              }),
              "Attribute map entry for an element outside the mesh");
}

TEST(AttributeMaps, ValuesEqualComparesPresenceAndComponents) {
    corners3 c;
    auto a = make_corner_attribute_map(iff_chunk_id("FLT3"));
    auto b = make_corner_attribute_map(iff_chunk_id("FLT3"));
    read_payload(*a, u32s({2, 0, 1}) + floats({1, 2, 3, NAN, 0, 0}), c.table);
    read_payload(*b, u32s({2, 0, 1}) + floats({1, 2, 3.0001f, NAN, 0, 0}), c.table);
    EXPECT_TRUE(a->values_equal(c.table[2], *b, c.table[2]));   // neither has one
    EXPECT_FALSE(a->values_equal(c.table[0], *b, c.table[0]));  // 3 against 3.0001
    EXPECT_TRUE(a->values_equal(c.table[0], *a, c.table[0]));
    EXPECT_TRUE(a->values_equal(c.table[1], *b, c.table[1]));   // NaN never differs
    EXPECT_FALSE(a->values_equal(c.table[0], *b, c.table[2]));  // only one has a value
    auto other_type = make_corner_attribute_map(iff_chunk_id("FLT1"));
    EXPECT_FALSE(a->values_equal(c.table[0], *other_type, c.table[0]));
}

// A map class of none of the value types.
struct unnamed_map : attribute_map_base<point*> {
    const std::type_info& value_type() const override { return typeid(int); }
    void read(chunk_reader&, const std::vector<point*>&) override {}
    void write(zel::iff_chunk_writer&, const numbering&) const override {}
    bool values_equal(point*, const attribute_map_base&, point*) const override { return false; }
    std::size_t size() const override { return 0; }
};

TEST(AttributeMaps, TypeIdsNameTheValueType) {
    for (const char* id : {"FLT1", "FLT2", "FLT3", "FLT4"}) {
        const std::uint32_t type = type_of(id);
        EXPECT_EQ(point_attribute_map_type_id(*make_point_attribute_map(type)), type) << id;
        EXPECT_EQ(corner_attribute_map_type_id(*make_corner_attribute_map(type)), type) << id;
        EXPECT_EQ(polygon_attribute_map_type_id(*make_polygon_attribute_map(type)), type) << id;
    }
    EXPECT_EQ(error_message([] { point_attribute_map_type_id(unnamed_map()); }),
              "No type id defined for (anonymous namespace)::unnamed_map, in attribute_map_base");
}

}  // namespace
