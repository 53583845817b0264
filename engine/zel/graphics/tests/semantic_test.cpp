#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/graphics/semantic.hpp"

namespace {

using namespace zel::graphics;

TEST(Semantic, InternsTheIndexedNameAndFlagsSystemValues) {
    struct row {
        std::string name;
        int index;
        std::string indexed;
        bool system_value;
    };
    const std::vector<row> table{
        {"TEXCOORD", 3, "TEXCOORD3", false}, {"SV_Position", 0, "SV_Position0", true},
        {"sv_x", 12, "sv_x12", true},        {"Sv_x", 1, "Sv_x1", true},
        {"sV_x", 1, "sV_x1", false},         {"SV", 0, "SV0", false},
        {"SVX_", 0, "SVX_0", false},         {"SV_", 2, "SV_2", true},
        {"NORMAL", -1, "NORMAL-1", false},
    };
    zel::symbol_table symbols;
    for (const row& r : table) {
        const zel::symbol name = symbols.get(r.name.c_str());
        const semantic s(symbols, name, r.index);
        EXPECT_EQ(s.name, name) << r.name;
        EXPECT_EQ(symbols.name(s.indexed_name), r.indexed) << r.name;
        EXPECT_EQ(s.index, r.index) << r.name;
        EXPECT_EQ(s.system_value, r.system_value) << r.name;
    }
}

TEST(Semantic, AnEmptyNameIsItsOwnIndexedName) {
    zel::symbol_table symbols;
    const std::size_t before = symbols.size();
    const semantic s(symbols, symbols.get(""), 7);
    EXPECT_EQ(s.indexed_name, s.name);
    EXPECT_FALSE(s.system_value);
    EXPECT_EQ(symbols.size(), before);  // "7" was not interned
}

}  // namespace
