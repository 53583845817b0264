// Typed lookups in an item's parameter tree: what a missing child gives,
// and that a found child is followed rather than copied.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/math/vector.hpp"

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

// The required reader and its defaulting companion over the four value
// types builders read: what a constant, an animated and a replaced child
// give, and what a missing child does.
template <class T>
struct reader_case;
template <>
struct reader_case<int> {
    static int constant() { return 7; }
    static int at(float t) { return static_cast<int>(t * 10.0f); }
    static int replacement() { return -3; }
    static int fallback() { return 42; }
};
template <>
struct reader_case<float> {
    static float constant() { return 0.5f; }
    static float at(float t) { return 2.0f * t + 1.0f; }
    static float replacement() { return -8.25f; }
    static float fallback() { return 1.0f; }
};
template <>
struct reader_case<bool> {
    static bool constant() { return true; }
    static bool at(float t) { return t >= 1.0f && t < 2.0f; }
    static bool replacement() { return false; }
    static bool fallback() { return true; }
};
template <>
struct reader_case<zel::math::vector<float, 3>> {
    using v3 = zel::math::vector<float, 3>;
    static v3 constant() { return v3{{1.0f, 2.0f, 3.0f}}; }
    static v3 at(float t) { return v3{{t, -t, 2.0f * t}}; }
    static v3 replacement() { return v3{{0.0f, 9.0f, 0.0f}}; }
    static v3 fallback() { return v3{{0.0f, 1.0f, 0.0f}}; }
};

template <class T>
class ParameterReaders : public ::testing::Test {
protected:
    using c = reader_case<T>;
    ParameterReaders() {
        node.set_child(fixed, std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<T>>(c::constant())));
        node.set_child(animated, std::make_shared<parameter_node>(std::make_shared<timeline_source<T>>(&c::at)));
    }
    zel::symbol_table symbols;
    zel::symbol fixed = symbols.get("fixed");
    zel::symbol animated = symbols.get("animated");
    zel::symbol absent = symbols.get("radial_decay");
    parameter_node node;
};

using reader_types = ::testing::Types<int, float, bool, zel::math::vector<float, 3>>;
TYPED_TEST_SUITE(ParameterReaders, reader_types);

TYPED_TEST(ParameterReaders, ConstantAnimatedReplacedAndMissingChildren) {
    using c = reader_case<TypeParam>;
    auto& symbols = this->symbols;
    const parameter<TypeParam> fixed = require_parameter<TypeParam>(this->node, this->fixed, symbols);
    for (float t : {0.0f, 1.5f, 1000.0f}) EXPECT_EQ(fixed.source()->value(t), c::constant()) << t;
    EXPECT_TRUE(fixed.source()->is_constant());

    parameter<TypeParam> animated = require_parameter<TypeParam>(this->node, this->animated, symbols);
    for (float t : {0.0f, 0.5f, 1.25f, 3.0f}) EXPECT_EQ(animated.source()->value(t), c::at(t)) << t;
    animated.update(1.5f);
    EXPECT_EQ(animated.source()->value(), c::at(1.5f));

    // Bound to the node: the child's next source reaches the parameter.
    this->node.find(this->animated)->set_source(std::make_shared<basic_parameter_source<TypeParam>>(c::replacement()));
    EXPECT_EQ(animated.source()->value(0.75f), c::replacement());

    try {
        require_parameter<TypeParam>(this->node, this->absent, symbols);
        FAIL() << "a missing child should throw";
    } catch (const parameter_not_found& e) {
        EXPECT_EQ(e.message(), "Parameter \"radial_decay\" not found.");
    }

    // The companion: the child when there is one, else the default at every
    // time, never an exception.
    EXPECT_EQ(get_parameter<TypeParam>(this->node, this->fixed, c::fallback()).source()->value(2.0f), c::constant());
    const parameter<TypeParam> fallen = get_parameter<TypeParam>(this->node, this->absent, c::fallback());
    for (float t : {0.0f, 7.0f}) EXPECT_EQ(fallen.source()->value(t), c::fallback()) << t;
}
