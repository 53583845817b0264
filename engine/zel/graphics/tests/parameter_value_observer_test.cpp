#include "engine/zel/graphics/parameter_value_observer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"

namespace {

using namespace zel::graphics;

class ParameterValueObservers : public ::testing::Test {
protected:
    template <class T>
    std::shared_ptr<basic_parameter_source<T>> add(const char* name, T value) {
        auto source = std::make_shared<basic_parameter_source<T>>(std::move(value));
        node.set_child(symbols.get(name), std::make_shared<parameter_node>(source));
        return source;
    }

    zel::symbol_table symbols;
    parameter_node node;
};

TEST_F(ParameterValueObservers, ReadTheNodeOrTheDefaultAndMarkChanges) {
    auto width = add("width", 2.0f);
    parameter_value_observer<float> observer(symbols.get("width"), symbols, 0.0f, 5.0f);
    EXPECT_TRUE(observer.changed()) << "changed from the start";
    observer.clear_changed();
    observer.update(&node, 0.0f);
    EXPECT_TRUE(observer.changed());
    EXPECT_FLOAT_EQ(observer.value(), 2.0f);
    observer.clear_changed();
    observer.update(&node, 1.0f);
    EXPECT_FALSE(observer.changed()) << "the same value";
    width->set_value(NAN);
    observer.update(&node, 1.0f);
    EXPECT_FALSE(observer.changed()) << "a NaN never counts as a change";
    observer.update(nullptr, 1.0f);
    EXPECT_TRUE(observer.changed());
    EXPECT_FLOAT_EQ(observer.value(), 5.0f) << "without a node, the default";
}

TEST_F(ParameterValueObservers, VectorAndTextValuesCompareByContent) {
    add("colour", zel::math::vector<float, 3>{{1, 2, 3}});
    add("mode", std::string("12"));
    parameter_value_observer<zel::math::vector<float, 3>> colour(symbols.get("colour"), symbols, {{1, 2, 3}}, {});
    parameter_value_observer<std::string> mode(symbols.get("mode"), symbols, "12", "1");
    colour.clear_changed();
    mode.clear_changed();
    colour.update(&node, 0.0f);
    mode.update(&node, 0.0f);
    EXPECT_FALSE(colour.changed());
    EXPECT_FALSE(mode.changed());
    add("mode", std::string("12 "));
    mode.update(&node, 0.0f);
    EXPECT_TRUE(mode.changed());
}

TEST_F(ParameterValueObservers, MissingOrMistypedParametersAreErrors) {
    add("count", 3);
    parameter_value_observer<float> missing(symbols.get("absent"), symbols, 0.0f, 0.0f);
    try {
        missing.update(&node, 0.0f);
        FAIL() << "no error";
    } catch (const parameter_not_found& e) {
        EXPECT_STREQ(e.what(), "Parameter \"absent\" not found.");
    }
    parameter_value_observer<float> mistyped(symbols.get("count"), symbols, 0.0f, 0.0f);
    EXPECT_THROW(mistyped.update(&node, 0.0f), graphics_error);
    parameter_value_observer<int> count(symbols.get("count"), symbols, 0, 0);
    count.update(&node, 0.0f);
    EXPECT_EQ(count.value(), 3);
}

}  // namespace
