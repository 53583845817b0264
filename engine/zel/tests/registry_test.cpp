#include <gtest/gtest.h>

#include <thread>

#include "engine/zel/generic_ui_parameter.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/symbol_table.hpp"

namespace {

TEST(SymbolTable, InternsNamesAsDenseIndices) {
    zel::symbol_table table;
    EXPECT_EQ(table.get("").index, 0u);
    const auto first = table.get("diffuse");
    EXPECT_EQ(first.index, 1u);
    EXPECT_EQ(table.get("diffuse"), first);
    EXPECT_NE(table.get("Diffuse"), first);
    EXPECT_EQ(table.get("Diffuse").index, 2u);
    EXPECT_EQ(table.name(first), "diffuse");
    EXPECT_EQ(first.table, &table);
}

TEST(SymbolTable, NamesStayValidWhileTheTableGrows) {
    zel::symbol_table table;
    const std::string& name = table.name(table.get("kept"));
    for (int i = 0; i < 10000; ++i) table.get(("n" + std::to_string(i)).c_str());
    EXPECT_EQ(name, "kept");
}

TEST(SymbolTable, ThreadsInterningTheSameNamesAgree) {
    zel::symbol_table table;
    constexpr int names = 500;
    std::vector<std::vector<std::uint64_t>> seen(8, std::vector<std::uint64_t>(names));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < names; ++i) seen[t][i] = table.get(("name" + std::to_string(i)).c_str()).index;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(table.size(), names + 1u);
    for (int t = 1; t < 8; ++t) EXPECT_EQ(seen[t], seen[0]);
}

TEST(SymbolTable, IssuesTheOwnersIdentity) {
    int holder_cell = 0;
    zel::symbol_table table(&holder_cell);
    EXPECT_EQ(table.get("x").table, &holder_cell);
}

TEST(Globals, FindsServicesByTypeAndKeepsTheFirst) {
    struct device {};
    struct factory {};
    zel::globals g;
    device d1, d2;
    factory f;
    EXPECT_EQ(g.get<device>(), nullptr);
    g.add(&d1);
    g.add(&f);
    g.add(&d2);
    EXPECT_EQ(g.get<device>(), &d1);
    EXPECT_EQ(g.get<factory>(), &f);
}

TEST(GenericUiParameterTable, HoldsNamedTypedValues) {
    zel::generic_ui_parameter_table table;
    table.add("hdr_slider_position", 0.25f);
    auto* p = table.find<float>("hdr_slider_position");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->value, 0.25f);
    EXPECT_EQ(table.find<float>("missing"), nullptr);
    EXPECT_EQ(table.find<int>("hdr_slider_position"), nullptr);
}

}  // namespace
