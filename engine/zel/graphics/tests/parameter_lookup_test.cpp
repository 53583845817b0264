// Typed lookups in an item's parameter tree: what a missing child gives,
// and that a found child is followed rather than copied.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/zel/graphics/parameter_lookup.hpp"

namespace {

using namespace zel::graphics;

// An animated source: follows the time, never reports changes.
template <class T>
class timeline_source : public parameter_source<T> {
public:
    explicit timeline_source(T (*at)(float)) : at_(at) {}
    void update(float time) override { current_ = at_(time); }
    bool is_constant() const override { return false; }
    zel::observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    T value() const override { return current_; }
    T value(float time) override { return at_(time); }

private:
    T (*at_)(float);
    T current_{};
};

class ParameterLookup : public ::testing::Test {
protected:
    ParameterLookup() {
        speed_source = std::make_shared<timeline_source<float>>([](float t) { return 4.0f * t; });
        node.set_child(speed, std::make_shared<parameter_node>(speed_source));
        node.set_child(lit, std::make_shared<parameter_node>(
                                std::make_shared<timeline_source<bool>>([](float t) { return t >= 1.0f; })));
    }

    zel::symbol_table symbols;
    zel::symbol speed = symbols.get("speed");
    zel::symbol lit = symbols.get("is_lit");
    zel::symbol visible = symbols.get("is_visible");
    std::shared_ptr<timeline_source<float>> speed_source;
    parameter_node node;
};

TEST_F(ParameterLookup, AMissingChildGivesAConstantDefaultThatStaysSo) {
    const parameter<bool> shown = get_parameter<bool>(node, visible, true);
    const parameter<float> scale = get_parameter<float>(node, symbols.get("scale"), 0.25f);
    ASSERT_TRUE(shown.source());
    EXPECT_TRUE(shown.source()->is_constant());
    EXPECT_TRUE(shown.source()->value());
    EXPECT_EQ(scale.source()->value(7.0f), 0.25f);
    EXPECT_EQ(shown.node(), nullptr);

    // A child added later is not the default's business.
    node.set_child(visible, std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<bool>>(false)));
    EXPECT_TRUE(shown.source()->value());
    EXPECT_FALSE(get_bool_or(node, visible, true));
}

TEST_F(ParameterLookup, AFoundChildIsFollowedThroughTimeAndSourceChanges) {
    parameter<float> p = get_parameter<float>(node, speed, 1.0f);
    ASSERT_EQ(p.source(), speed_source);
    p.update(2.0f);
    EXPECT_EQ(p.source()->value(), 8.0f);
    EXPECT_EQ(p.source()->value(0.5f), 2.0f);

    // The node's new source reaches the parameter and its copies.
    const parameter<float> copy(p);
    node.find(speed)->set_source(std::make_shared<basic_parameter_source<float>>(3.0f));
    EXPECT_EQ(p.source()->value(), 3.0f);
    EXPECT_EQ(copy.source()->value(), 3.0f);
}

TEST_F(ParameterLookup, BoolOrReadsTheCurrentValueOnce) {
    EXPECT_FALSE(get_bool_or(node, lit, true));  // the source has not been brought to a time yet
    node.update(1.5f);
    EXPECT_TRUE(get_bool_or(node, lit, false));
    EXPECT_TRUE(get_bool_or(node, visible, true));
    EXPECT_FALSE(get_bool_or(node, visible, false));
}

TEST_F(ParameterLookup, ValueAtATimeOrNotFoundByName) {
    EXPECT_EQ(node.value<float>(speed, 2.5f, symbols), 10.0f);
    EXPECT_TRUE(node.value<bool>(lit, 2.5f, symbols));
    node.set_child(symbols.get("count"), std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<int>>(3)));
    EXPECT_EQ(node.value<int>(symbols.get("count"), 0.0f, symbols), 3);
    try {
        node.value<float>(symbols.get("zel_glow"), 2.5f, symbols);
        FAIL() << "a missing child should throw";
    } catch (const parameter_not_found& e) {
        EXPECT_EQ(e.message(), "Parameter \"zel_glow\" not found.");
    }
}

}  // namespace
