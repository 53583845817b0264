#include <gtest/gtest.h>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace {

using zel::graphics::afr_set;
using zel::graphics::afr_state;

TEST(AfrState, NodeCountsAreClampedBelowAndRefusedAboveFour) {
    struct count_case {
        std::int32_t requested;
        std::int32_t stored;
    };
    for (const count_case& c : {count_case{-3, 1}, count_case{0, 1}, count_case{1, 1}, count_case{4, 4}}) {
        afr_state afr;
        afr.current_node = 1;
        afr.set_node_count(c.requested);
        EXPECT_EQ(afr.node_count, c.stored) << c.requested;
        EXPECT_EQ(afr.current_node, 0);
    }
    afr_state afr;
    try {
        afr.set_node_count(5);
        FAIL() << "five nodes accepted";
    } catch (const zel::graphics::graphics_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: engine/zel/graphics/afr_state"), std::string::npos) << text;
        EXPECT_NE(text.find("zel::graphics::afr_state::set_node_count("), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: node_count <= max_node_count"), std::string::npos) << text;
    }
    EXPECT_EQ(afr.node_count, 1);
}

TEST(AfrState, AdvancesRoundTheNodesAndMasksThem) {
    afr_state afr;
    afr.set_node_count(3);
    EXPECT_EQ(afr.all_nodes_mask(), 7u);
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(afr.current_node);
        afr.advance();
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(afr.resolve(-1), 1);
    EXPECT_EQ(afr.resolve(2), 2);
}

TEST(AfrSet, ReadsTheCurrentNodeAndRefusesNodesItDoesNotHold) {
    afr_state afr;
    afr.set_node_count(2);
    int a = 0, b = 0;
    afr_set<void*> set(&afr);
    set.push_back(&a);
    set.push_back(&b);
    EXPECT_EQ(set.afr_data(), &a);
    afr.advance();
    EXPECT_EQ(set.afr_data(), &b);
    EXPECT_THROW(set.afr_data(2), zel::graphics::graphics_error);

    afr_set<void*> copy = set;
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.afr_data(0), &a);
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(copy.afr_data(1), &b);
    for (int i = 0; i < 4; ++i) set.push_back(nullptr);
    EXPECT_THROW(set.push_back(nullptr), zel::graphics::graphics_error);
}

}  // namespace
