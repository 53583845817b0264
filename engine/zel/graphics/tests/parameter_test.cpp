// Parameters, their sources and nodes: which changes reach a parameter's
// observers, and how many times.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/parameter_observer.hpp"
#include "engine/zel/math/vector.hpp"

namespace {

using zel::graphics::basic_parameter_source;
using zel::graphics::parameter;
using zel::graphics::parameter_changed;
using zel::graphics::parameter_node;
using zel::graphics::parameter_source;

struct change_counter : zel::observer<parameter_changed> {
    void notify(const parameter_changed&) override { ++count; }
    int count = 0;
};

// Counts changes of a parameter for as long as it lives.
struct watched {
    template <class P>
    explicit watched(P& p) : subscription(&counter, &p.changed_observable()) {}
    change_counter counter;
    zel::observation<parameter_changed> subscription;
};

// An animated source: never reports changes, follows the time.
class ramp_source : public parameter_source<float> {
public:
    void update(float time) override { current = time * 2.0f; }
    bool is_constant() const override { return false; }
    zel::observable<zel::graphics::parameter_constant_value_changed>* constant_value_changed() override {
        return nullptr;
    }
    float value() const override { return current; }
    float value(float time) override { return time * 2.0f; }
    float current = 0.0f;
};

TEST(Parameter, ReplacingTheSourceNotifiesOncePerDifferentSource) {
    parameter<float> p;
    watched w(p);
    auto a = std::make_shared<basic_parameter_source<float>>(1.0f);
    p.set_source(a);
    p.set_source(a);  // the same object
    EXPECT_EQ(w.counter.count, 1);
    EXPECT_EQ(p.source()->value(), 1.0f);

    // A source of another value type leaves the parameter without one.
    p.set_source(std::make_shared<basic_parameter_source<int>>(3));
    EXPECT_EQ(w.counter.count, 2);
    EXPECT_FALSE(p.source());
    p.set_source(std::make_shared<basic_parameter_source<int>>(4));  // still none: nothing changed
    EXPECT_EQ(w.counter.count, 2);
}

TEST(Parameter, ConstantSourcesTellEveryParameterOnlyOfRealChanges) {
    auto colour = std::make_shared<basic_parameter_source<zel::math::vector<float, 3>>>();
    parameter<zel::math::vector<float, 3>> first(colour), second(colour);
    watched w1(first), w2(second);

    colour->set_value({0, 0, 0});  // the value it already holds
    EXPECT_EQ(w1.counter.count + w2.counter.count, 0);
    colour->set_value({0, 1, 0});
    EXPECT_EQ(w1.counter.count, 1);
    EXPECT_EQ(w2.counter.count, 1);
    EXPECT_EQ(first.source()->value(), (zel::math::vector<float, 3>{0, 1, 0}));

    auto name = std::make_shared<basic_parameter_source<std::string>>("ab");
    parameter<std::string> text(name);
    watched w3(text);
    name->set_value("ab");
    name->set_value("abc");  // longer
    name->set_value("abd");  // same length, other bytes
    EXPECT_EQ(w3.counter.count, 2);
}

struct node_case {
    const char* name;
    bool old_source_constant;
    int expected_changes;
};

void PrintTo(const node_case& c, std::ostream* os) { *os << c.name; }

class ParameterNodeReplacement : public ::testing::TestWithParam<node_case> {};

TEST_P(ParameterNodeReplacement, BoundParametersFollowTheNode) {
    const node_case& c = GetParam();
    std::shared_ptr<zel::graphics::parameter_source_base> old_source;
    if (c.old_source_constant)
        old_source = std::make_shared<basic_parameter_source<float>>(1.0f);
    else
        old_source = std::make_shared<ramp_source>();
    auto node = std::make_shared<parameter_node>(old_source);
    parameter<float> p;
    p.bind(node);
    EXPECT_EQ(p.source(), old_source);

    watched w(p);
    auto replacement = std::make_shared<basic_parameter_source<float>>(5.0f);
    node->set_source(replacement);
    EXPECT_EQ(w.counter.count, c.expected_changes);
    EXPECT_EQ(p.source(), replacement);

    node->set_source(replacement);  // the same source: nobody is told
    EXPECT_EQ(w.counter.count, c.expected_changes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParameterNodeReplacement,
                         ::testing::Values(node_case{"constant_old_source_tells_twice", true, 2},
                                           node_case{"animated_old_source_tells_once", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Parameter, AnimatedSourcesMoveSilentlyAndUpdateForwardsTheTime) {
    auto ramp = std::make_shared<ramp_source>();
    parameter<float> p(ramp);
    watched w(p);
    p.update(1.5f);
    EXPECT_EQ(p.source()->value(), 3.0f);
    EXPECT_EQ(w.counter.count, 0);

    parameter<float> unbound;
    unbound.update(2.0f);  // no source: nothing happens
    EXPECT_FALSE(unbound.source());
}

// Counts live registrations, so a test sees subscriptions end.
template <class Base, class E>
class counting : public Base {
public:
    using Base::Base;
    void add_observer(zel::observer<E>* o) override {
        ++registrations;
        Base::add_observer(o);
    }
    void remove_observer(zel::observer<E>* o) override {
        --registrations;
        Base::remove_observer(o);
    }
    int registrations = 0;
};
using counting_source = counting<basic_parameter_source<int>, zel::graphics::parameter_constant_value_changed>;
using counting_node = counting<parameter_node, zel::graphics::parameter_source_changed*>;

TEST(Parameter, DestroyedParametersUnregisterFromNodeAndSource) {
    auto source = std::make_shared<counting_source>(1);
    auto node = std::make_shared<counting_node>(source);
    {
        parameter<int> p;
        p.bind(node);
        watched w(p);
        EXPECT_EQ(source->registrations, 1);
        EXPECT_EQ(node->registrations, 1);
        source->set_value(2);
        EXPECT_EQ(w.counter.count, 1);
        node->set_source(std::make_shared<basic_parameter_source<int>>(7));
        EXPECT_EQ(w.counter.count, 3);
        EXPECT_EQ(source->registrations, 0) << "the replaced source lost its subscriber";
        node->set_source(source);
        EXPECT_EQ(w.counter.count, 5);
        EXPECT_EQ(source->registrations, 1);
    }
    EXPECT_EQ(source->registrations, 0);
    EXPECT_EQ(node->registrations, 0);
    // Later changes reach nobody through the destroyed parameter.
    source->set_value(3);
    node->set_source(nullptr);
}

TEST(Parameter, CopiesShareNodeAndSourceButNotObservers) {
    auto source = std::make_shared<basic_parameter_source<int>>(1);
    auto node = std::make_shared<parameter_node>(source);
    parameter<int> original;
    original.bind(node);
    watched w_original(original);

    parameter<int> copy(original);
    EXPECT_EQ(w_original.counter.count, 0) << "copying tells nobody";
    EXPECT_EQ(copy.source(), source);
    EXPECT_EQ(copy.node(), node);

    watched w_copy(copy);
    source->set_value(2);
    EXPECT_EQ(w_original.counter.count, 1);
    EXPECT_EQ(w_copy.counter.count, 1);

    // The copy follows the node on its own.
    auto replacement = std::make_shared<basic_parameter_source<int>>(9);
    node->set_source(replacement);
    EXPECT_EQ(copy.source(), replacement);
    EXPECT_EQ(original.source(), replacement);
}

TEST(Parameter, BindingToANodeWithoutAMatchingSourceDropsTheSource) {
    parameter<float> p(2.0f);
    watched w(p);
    p.bind(std::make_shared<parameter_node>(std::make_shared<basic_parameter_source<int>>(1)));
    EXPECT_FALSE(p.source());
    EXPECT_EQ(w.counter.count, 1);
    p.bind(std::make_shared<parameter_node>());  // a grouping node: still nothing
    EXPECT_EQ(w.counter.count, 1);
    p.bind(nullptr);
    EXPECT_FALSE(p.node());
}

TEST(ParameterObserver, RebroadcastsSourceChangesToItsOwner) {
    // Sources outlive the observers made of them, and those their owner's
    // subscriptions.
    auto fov = std::make_shared<basic_parameter_source<float>>(60.0f);
    ramp_source animated;
    change_counter owner;
    zel::graphics::parameter_observer::owner_lists lists;
    zel::graphics::parameter_observer::create(owner, lists, *fov);
    zel::graphics::parameter_observer::create(owner, lists, animated);  // reports no changes
    EXPECT_EQ(lists.observers.size(), 2u);
    EXPECT_EQ(lists.subscriptions.size(), 2u);

    fov->set_value(60.0f);
    EXPECT_EQ(owner.count, 0);
    fov->set_value(45.0f);
    EXPECT_EQ(owner.count, 1);
}

TEST(ParameterNode, ChildrenByIndexAndUpdateDepthFirst) {
    zel::symbol_table names;
    auto root = std::make_shared<parameter_node>();
    auto ramp = std::make_shared<ramp_source>();
    auto child = std::make_shared<parameter_node>(ramp);
    root->set_child(names.get("colour"), child);
    EXPECT_EQ(root->find(names.get("colour")), child);
    EXPECT_FALSE(root->find(names.get("missing")));

    auto replacement = std::make_shared<parameter_node>();
    root->set_child(names.get("colour"), replacement);  // same index: replaced
    EXPECT_EQ(root->children().size(), 1u);
    replacement->set_child(names.get("inner"), child);
    root->update(4.0f);
    EXPECT_EQ(ramp->current, 8.0f);
}

}  // namespace
