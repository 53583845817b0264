// Parameter nodes built by code and the error for a missing one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/symbol_table.hpp"

namespace {

using namespace zel::graphics;

TEST(ParameterNodeFactories, StringNodesShareTheHoldersSource) {
    EXPECT_FALSE(make_parameter_node()->source());

    std::shared_ptr<basic_parameter_source<std::string>> holder;
    auto first = make_string_parameter_node("camera_a", holder);
    ASSERT_TRUE(holder);
    EXPECT_EQ(first->source(), holder);
    EXPECT_EQ(holder->value(), "camera_a");

    parameter<std::string> shown;
    shown.bind(first);
    struct counter : zel::observer<parameter_changed> {
        void notify(const parameter_changed&) override { ++count; }
        int count = 0;
    } told;
    zel::observation<parameter_changed> watch(&told, &shown.changed_observable());

    // A second node over the same holder takes the text into the one source:
    // the first node's parameter sees it, and is told only of a new text.
    auto second = make_string_parameter_node("camera_a", holder);
    EXPECT_EQ(told.count, 0);
    auto third = make_string_parameter_node("camera_b", holder);
    EXPECT_EQ(told.count, 1);
    EXPECT_EQ(second->source(), first->source());
    EXPECT_EQ(third->source(), first->source());
    EXPECT_EQ(shown.source()->value(), "camera_b");
}

TEST(ParameterNotFound, NamesTheSymbolsText) {
    zel::symbol_table names;
    names.get("first");
    const zel::symbol missing = names.get("light_colour");
    const parameter_not_found e(missing, names);
    EXPECT_EQ(e.message(), "Parameter \"light_colour\" not found.");
    const graphics_exception& base = e;
    EXPECT_NE(std::string(base.what()).find("light_colour"), std::string::npos);
}

}  // namespace
