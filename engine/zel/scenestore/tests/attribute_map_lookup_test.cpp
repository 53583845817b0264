// Lookups of attribute maps in both modes: sorted maps (as read from a
// file) search by halves, maps filled by code scan in order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/zel/scenestore/attribute_map.hpp"
#include "engine/zel/scenestore/polygon_pool.hpp"
#include "engine/zel/scenestore/tests/mesh_bytes.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using float3 = zel::math::vector<float, 3>;
using float4 = zel::math::vector<float, 4>;

struct points4 {
    point elements[4];
    std::vector<point*> table{&elements[0], &elements[1], &elements[2], &elements[3]};
};

template <class Value>
void read_into(attribute_map<point*, Value>& map, const std::string& payload, const std::vector<point*>& table) {
    chunk_bytes bytes(chunk("PNTA", payload));
    map.read(bytes.outer, table);
}

TEST(AttributeMapLookups, AnEmptyMapAnswersAbsentInBothModes) {
    points4 p;
    attribute_map<point*, float3> sorted;
    ASSERT_TRUE(sorted.sorted());
    EXPECT_EQ(sorted.find(p.table[0]), nullptr);
    EXPECT_FALSE(sorted.value(p.table[0]).has_value());

    // Emptied by reading no entries after being filled unsorted.
    attribute_map<point*, float3> unsorted;
    unsorted.add(p.table[1], float3{{1, 2, 3}});
    unsorted.add(p.table[0], float3{{4, 5, 6}});
    ASSERT_FALSE(unsorted.sorted());
    EXPECT_FALSE(unsorted.value(p.table[2]).has_value());
    read_into(unsorted, u32s({0}), p.table);
    EXPECT_FALSE(unsorted.value(p.table[0]).has_value());
    EXPECT_FALSE((attribute_map<point*, float>().value(nullptr).has_value()));
}

TEST(AttributeMapLookups, ValuesAreCopiedWhole) {
    points4 p;
    attribute_map<point*, float4> map;
    read_into(map, u32s({2, 3, 1}) + floats({1, 2, 3, 4, 5, 6, 7, 8}), p.table);
    ASSERT_TRUE(map.sorted());
    EXPECT_EQ(map.value(p.table[3]), (float4{{1, 2, 3, 4}}));
    EXPECT_EQ(map.value(p.table[1]), (float4{{5, 6, 7, 8}}));
    EXPECT_FALSE(map.value(p.table[0]).has_value());
    EXPECT_FALSE(map.value(p.table[2]).has_value());

    attribute_map<point*, float> scalars;
    scalars.add(p.table[2], 0.25f);
    EXPECT_EQ(scalars.value(p.table[2]), 0.25f);
}

TEST(AttributeMapLookups, ASortedMapAnswersTheFirstOfEqualKeys) {
    points4 p;
    attribute_map<point*, float> map;
    // Three entries for element 1, one each for 0 and 3, none for 2.
    read_into(map, u32s({5, 1, 3, 1, 0, 1}) + floats({10, 30, 11, 0, 12}), p.table);
    ASSERT_TRUE(map.sorted());
    const auto& entries = map.entries();
    for (point* key : p.table) {
        const auto* first = [&]() -> const attribute_map<point*, float>::entry* {
            for (const auto& e : entries)
                if (e.first == key) return &e;
            return nullptr;
        }();
        EXPECT_EQ(map.find(key), first);
        if (first) {
            EXPECT_EQ(map.value(key), first->second);
        }
    }
    EXPECT_EQ(map.find(p.table[2]), nullptr);
}

TEST(AttributeMapLookups, AnUnsortedMapAnswersTheFirstInOrderAndIsNeverReordered) {
    points4 p;
    attribute_map<point*, float3> map;
    map.add(p.table[3], float3{{3, 0, 0}});
    map.add(p.table[1], float3{{1, 0, 0}});
    map.add(p.table[3], float3{{33, 0, 0}});
    map.add(p.table[0], float3{{0, 0, 0}});
    ASSERT_FALSE(map.sorted());
    const auto before = map.entries();

    EXPECT_EQ(map.find(p.table[3]), &map.entries()[0]);
    EXPECT_EQ(map.value(p.table[3]), (float3{{3, 0, 0}}));
    EXPECT_EQ(map.value(p.table[0]), (float3{{0, 0, 0}}));
    EXPECT_FALSE(map.value(p.table[2]).has_value());

    ASSERT_EQ(map.entries().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(map.entries()[i].first, before[i].first) << i;
        EXPECT_EQ(map.entries()[i].second, before[i].second) << i;
    }
    EXPECT_FALSE(map.sorted());
}

}  // namespace
