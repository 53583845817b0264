#include "engine/zel/graphics/rendering/item_node.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"

namespace {

using namespace zel::graphics::rendering;
using zel::graphics::parameter_node;
using zel::graphics::rendering::testing::test_transformation;
using zel::graphics::rendering::testing::translation;

std::shared_ptr<item> make_item(const std::shared_ptr<item_coordinate_frame>& frame,
                                std::shared_ptr<parameter_node> parameters = nullptr,
                                const std::vector<std::shared_ptr<decal>>& decals = {}) {
    return std::make_shared<item>(frame, nullptr, 0, nullptr, nullptr, nullptr, nullptr, decals,
                                  std::move(parameters));
}

std::shared_ptr<item_coordinate_frame> make_frame(const std::string& name, bool time_dependent = true) {
    auto t = std::make_shared<test_transformation>(translation(1, 0, 0), 1.0f, time_dependent);
    return std::make_shared<item_coordinate_frame>(name, std::make_shared<chained_transformation>(t, nullptr),
                                                   zel::math::matrix4::identity());
}

struct recording_observer : item_node_observer {
    void node_added(item_node* n) override { added.push_back(n); }
    void node_removed(item_node* n) override { removed.push_back(n); }
    void item_changed(item_node* n) override { changed.push_back(n); }
    std::vector<item_node*> added, removed, changed;
};

// root ─ a ─ b ─ c, each made with its parent.
struct chain_tree {
    chain_tree() {
        a = std::make_shared<item_node>("a", root.get());
        root->add_child(a);
        b = std::make_shared<item_node>("b", a.get());
        a->add_child(b);
        c = std::make_shared<item_node>("c", b.get());
        b->add_child(c);
    }
    std::shared_ptr<item_node> root = std::make_shared<item_node>("root");
    std::shared_ptr<item_node> a, b, c;
};

TEST(ItemNodes, SubtreesMoveEveryAncestorsCountAndAreAnnounced) {
    chain_tree tree;
    ASSERT_EQ(tree.root->node_count(), 4u);
    recording_observer watcher;
    tree.root->observers().push_back(&watcher);

    // A three-node subtree under the deepest node.
    auto sub = std::make_shared<item_node>("sub");
    sub->add_child(std::make_shared<item_node>("x"));
    sub->add_child(std::make_shared<item_node>("y"));
    tree.c->add_child(sub);
    for (const auto& [node, count] : std::vector<std::pair<item_node*, std::uint64_t>>{
             {tree.root.get(), 7}, {tree.a.get(), 6}, {tree.b.get(), 5}, {tree.c.get(), 4}, {sub.get(), 3}})
        EXPECT_EQ(node->node_count(), count) << node->name();
    EXPECT_EQ(watcher.added, std::vector<item_node*>{sub.get()});

    auto position = tree.c->remove_child(tree.c->children().begin());
    EXPECT_EQ(position, tree.c->children().end());
    for (const auto& [node, count] : std::vector<std::pair<item_node*, std::uint64_t>>{
             {tree.root.get(), 4}, {tree.a.get(), 3}, {tree.b.get(), 2}, {tree.c.get(), 1}})
        EXPECT_EQ(node->node_count(), count) << node->name();
    EXPECT_EQ(watcher.removed, std::vector<item_node*>{sub.get()});
    EXPECT_TRUE(sub->observers().empty()) << "the parent's child observer left";
    EXPECT_EQ(sub->parent(), nullptr);
}

TEST(ItemNodes, RemovingReturnsTheElementNowAtThatPosition) {
    item_node root("root");
    for (const char* name : {"p", "q", "r"}) root.add_child(std::make_shared<item_node>(name));
    auto next = root.remove_child(root.children().begin() + 1);
    ASSERT_NE(next, root.children().end());
    EXPECT_EQ((*next)->name(), "r");
    EXPECT_EQ(root.node_count(), 3u);
}

TEST(ItemNodes, SettingTheSameItemTellsNobody) {
    item_node node("n");
    recording_observer watcher;
    node.observers().push_back(&watcher);
    const auto i = make_item(nullptr);
    node.set_item(i);
    node.set_item(i);
    EXPECT_EQ(watcher.changed, std::vector<item_node*>{&node});
    EXPECT_EQ(node.item(), i.get());
}

TEST(ItemNodes, ChildItemsAreLinkedUnderTheParentsChain) {
    auto parent = std::make_shared<item_node>("parent");
    const auto parent_frame = make_frame("parent");
    parent->set_item(make_item(parent_frame));

    // A child that has an item when added is linked at once.
    auto linked = std::make_shared<item_node>("linked", parent.get());
    const auto linked_frame = make_frame("parent.linked");
    linked->set_item(make_item(linked_frame));
    parent->add_child(linked);
    EXPECT_EQ(linked_frame->frame.chain()->parent, parent_frame->frame.chain());

    // A child without an item is linked when it gets one.
    auto later = std::make_shared<item_node>("later", parent.get());
    parent->add_child(later);
    const auto later_frame = make_frame("parent.later");
    later->set_item(make_item(later_frame));
    EXPECT_EQ(later_frame->frame.chain()->parent, parent_frame->frame.chain());

    // Under a parent without an item the chain stays as it is.
    auto bare = std::make_shared<item_node>("bare");
    auto orphan = std::make_shared<item_node>("orphan", bare.get());
    const auto orphan_frame = make_frame("bare.orphan");
    orphan->set_item(make_item(orphan_frame));
    bare->add_child(orphan);
    EXPECT_EQ(orphan_frame->frame.chain()->parent, nullptr);

    // Removal detaches the chain.
    parent->remove_child(parent->children().begin());
    EXPECT_EQ(linked_frame->frame.chain()->parent, nullptr);

    // Time-dependent items of the subtree: parent and later.
    EXPECT_EQ(parent->count_time_dependent_items(), 2u);
    auto still = std::make_shared<item_node>("still");
    still->set_item(make_item(make_frame("still", false)));
    parent->add_child(still);
    EXPECT_EQ(parent->count_time_dependent_items(), 3u) << "linked under a moving parent, it moves too";
}

TEST(ItemNodes, FindFollowsDottedPaths) {
    chain_tree tree;
    auto dotted = std::make_shared<item_node>("d.e");
    tree.a->add_child(dotted);
    auto unnamed = std::make_shared<item_node>("");
    tree.b->add_child(unnamed);
    const struct {
        const char* path;
        item_node* expected;
    } cases[] = {
        {"root", tree.root.get()},
        {"root.a.b.c", tree.c.get()},
        {"root.a", tree.a.get()},
        {"a", nullptr},  // no dot and not the start's name, though a child has it
        {"root.x", nullptr},
        {"rot.a", nullptr},
        {"root.a.d.e", dotted.get()},  // a name with dots found whole
        {"root.a.b.", unnamed.get()},  // a trailing dot asks for the empty name
        {"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree.root->find(c.path), c.expected) << c.path;
        EXPECT_EQ(item_node::find(tree.root, c.path).get(), c.expected) << c.path;
    }
    EXPECT_EQ(item_node::find(nullptr, "root"), nullptr);
}

TEST(ItemNodes, InheritedParametersComeFromTheNearestItemThatHasThem) {
    zel::symbol_table symbols;
    const auto colour = symbols.get("colour");
    const auto gloss = symbols.get("gloss");
    chain_tree tree;
    auto root_parameters = std::make_shared<parameter_node>();
    const auto root_colour = std::make_shared<parameter_node>();
    root_parameters->set_child(colour, root_colour);
    tree.root->set_item(make_item(nullptr, root_parameters));
    auto a_parameters = std::make_shared<parameter_node>();
    const auto a_colour = std::make_shared<parameter_node>();
    a_parameters->set_child(colour, a_colour);
    tree.a->set_item(make_item(nullptr, a_parameters));
    // b has no item and c an item without the parameter.
    tree.c->set_item(make_item(nullptr, std::make_shared<parameter_node>()));

    EXPECT_EQ(tree.c->find_inherited_parameter(colour), a_colour);
    EXPECT_EQ(tree.b->find_inherited_parameter(colour), a_colour);
    EXPECT_EQ(tree.root->find_inherited_parameter(colour), root_colour);
    EXPECT_EQ(tree.c->find_inherited_parameter(gloss), nullptr);

    // A removed subtree no longer reaches its former ancestors, which may
    // be gone by now.
    auto c = tree.c;
    tree.b->remove_child(tree.b->children().begin());
    tree.root.reset();
    tree.a.reset();
    tree.b.reset();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(c->find_inherited_parameter(colour), nullptr);
}

TEST(ItemNodes, VisibilityListenersAreCalledInOrder) {
    item_node node("n");
    std::vector<std::string> calls;
    node.add_enable_callback([&](item_node* n, bool on) { calls.push_back(n->name() + (on ? "+1" : "-1")); });
    node.add_enable_callback([&](item_node*, bool) { calls.push_back("second"); });
    EXPECT_TRUE(node.enabled());
    node.set_enabled(false);
    EXPECT_FALSE(node.enabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"n-1", "second"}));
    EXPECT_EQ(node.path(), "n");
    EXPECT_EQ(node.node_count(), 1u);
    EXPECT_EQ(node.item(), nullptr);
    EXPECT_TRUE(node.geometries().empty());
}

}  // namespace
