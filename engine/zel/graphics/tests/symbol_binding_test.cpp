// Binding tables: filled in any order, installed sorted by symbol index.
#include "engine/zel/graphics/symbol_binding.hpp"

#include <gtest/gtest.h>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {
namespace {

TEST(SymbolBindings, EntriesComeOutBySymbolIndex) {
    symbol_table symbols;
    int values[6] = {};
    const char* names[] = {"LightPower", "NearAndFarPlane", "Albedo", "Time", "Exposure", "Roughness"};
    symbol interned[6];
    for (int i = 0; i < 6; ++i) interned[i] = symbols.get(names[i]);

    // Every insertion order gives the same sorted table.
    const int orders[][6] = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}};
    for (const auto& order : orders) {
        fixed_table<symbol_binding, 8> source;
        for (int k = 0; k < 3; ++k) add_binding(source, interned[order[k]], &values[order[k]]);
        for (int k = 3; k < 6; ++k) push(source, make_binding(interned[order[k]], &values[order[k]]));

        fixed_table<symbol_binding, 8> destination;
        add_binding(destination, symbols.get("stale"), nullptr);
        sorted_copy(source, destination);
        ASSERT_EQ(destination.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(destination[i].index, interned[i].index);
            EXPECT_EQ(destination[i].object, &values[i]);
            EXPECT_EQ(destination[i].table, interned[i].table);
        }
    }
}

TEST(SymbolBindings, AnEmptySourceEmptiesTheDestination) {
    symbol_table symbols;
    fixed_table<symbol_binding, 4> source;
    fixed_table<symbol_binding, 4> destination;
    add_binding(destination, symbols.get("x"), nullptr);
    sorted_copy(source, destination);
    EXPECT_TRUE(destination.empty());
}

TEST(SymbolBindings, ComparisonIsUnsigned) {
    const symbol_binding low{1, nullptr, nullptr};
    const symbol_binding high{0x8000000000000000ull, nullptr, nullptr};
    EXPECT_EQ(compare_bindings(low, high), -1);
    EXPECT_EQ(compare_bindings(high, low), 1);
    EXPECT_EQ(compare_bindings(low, low), 0);
}

// A table refuses the element beyond its capacity instead of writing past
// its storage, and keeps what it had.
TEST(FixedTable, RefusesMoreThanItsCapacity) {
    symbol_table symbols;
    fixed_table<symbol_binding, 2> table;
    int a = 0, b = 0, c = 0;
    add_binding(table, symbols.get("a"), &a);
    add_binding(table, symbols.get("b"), &b);
    EXPECT_THROW(add_binding(table, symbols.get("c"), &c), graphics_error);
    EXPECT_THROW(push(table, make_binding(symbols.get("c"), &c)), graphics_error);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].object, &b);

    // Copies are tables of their own.
    fixed_table<symbol_binding, 2> copy = table;
    copy.clear();
    EXPECT_EQ(table.size(), 2u);
    table.clear();
    add_binding(table, symbols.get("c"), &c);
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace zel::graphics
