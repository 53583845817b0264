// Scene-store items: names and paths, placements at time 0, clones, grafting
// an external model with its deformers, and the item-collection values and
// physics records that refer to items.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/item_collection_value_source.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/physics_records.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/scenestore/translation.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::math::matrix4;
using zel::testing::error_message;

std::shared_ptr<item> make_item(const std::string& name, const std::shared_ptr<item>& parent = nullptr) {
    auto i = std::make_shared<item>();
    i->name() = name;
    if (parent) parent->add_child(i);
    return i;
}

std::shared_ptr<transformation> moved_by(float x, float y, float z) {
    auto t = std::make_shared<translation>();
    t->amount.set_source(std::shared_ptr<animatable_value_source_base>(
        std::make_shared<constant_value_source<zel::math::vector<float, 3>>>(zel::math::vector<float, 3>{{x, y, z}})));
    return t;
}

struct hand_tree {
    std::shared_ptr<item> root = make_item("root");
    std::shared_ptr<item> arm = make_item("arm", root);
    std::shared_ptr<item> hand = make_item("hand", arm);
};

TEST(Items, FullNamesRunFromTheTopmostLivingAncestor) {
    hand_tree t;
    EXPECT_EQ(t.hand->full_name(), "root.arm.hand");
    EXPECT_EQ(t.root->full_name(), "root");
    EXPECT_EQ(t.hand->parent.lock(), t.arm);
    t.arm->external_model = true;
    EXPECT_EQ(t.hand->name_within_external_model(), "hand");
    EXPECT_EQ(t.arm->name_within_external_model(), "root.arm");
    // Without its root the arm heads the names (`arm` keeps it alive).
    auto arm = t.arm;
    auto hand = t.hand;
    t = hand_tree();
    EXPECT_EQ(hand->full_name(), "arm.hand");
}

struct path_case {
    const char* path;
    const char* found;  // empty: nothing
};

void PrintTo(const path_case& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class ItemLookup : public ::testing::TestWithParam<path_case> {};

TEST_P(ItemLookup, FindsByDottedPathFromTheRoot) {
    hand_tree t;
    make_item("finger", t.hand);
    make_item("leg", t.root);
    const auto found = t.root->find_by_path(GetParam().path);
    EXPECT_EQ(found ? found->full_name() : "", GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Table, ItemLookup,
                         ::testing::Values(path_case{"root", "root"}, path_case{"root.arm.hand", "root.arm.hand"},
                                           path_case{"root.arm.hand.finger", "root.arm.hand.finger"},
                                           path_case{"root.leg", "root.leg"}, path_case{"arm.hand", ""},
                                           path_case{"root.hand", ""}, path_case{"root.arm.hand.toe", ""},
                                           path_case{"root..arm", ""}, path_case{"", ""}));

TEST(Items, PlacementAtTimeZeroComposesTheAncestors) {
    hand_tree t;
    EXPECT_EQ(t.hand->local_to_world_at_zero(), matrix4::identity());
    t.root->set_transformation(moved_by(1, 0, 0));
    t.hand->set_transformation(moved_by(0, 2, 0));
    const matrix4 m = t.hand->local_to_world_at_zero();
    EXPECT_EQ(m[0][3], 1.0f);
    EXPECT_EQ(m[1][3], 2.0f);
    EXPECT_EQ(t.arm->local_to_world_at_zero()[0][3], 1.0f);
}

struct placement_watcher : zel::observer<std::shared_ptr<transformation>> {
    void notify(const std::shared_ptr<transformation>& t) override { seen.push_back(t); }
    std::vector<std::shared_ptr<transformation>> seen;
};

TEST(Items, TellTheirObserversAboutANewPlacement) {
    const auto i = make_item("i");
    placement_watcher w;
    i->add_observer(&w);
    const auto t = moved_by(1, 1, 1);
    i->set_transformation(t);
    EXPECT_EQ(w.seen, (std::vector<std::shared_ptr<transformation>>{t}));
    i->remove_observer(&w);
}

TEST(Items, ClonesCopyTheTreeAndShareTheRecordsButNotAll) {
    hand_tree t;
    t.arm->constraint = std::make_shared<constraint>();
    t.arm->skeleton = std::make_shared<skeleton>();
    t.arm->rigid_body = std::make_shared<rigid_body>();
    t.arm->fluid = std::make_shared<fluid>();
    t.arm->set_transformation(moved_by(1, 2, 3));
    t.arm->parameters.insert(t.arm->parameters.end(), make_parameter_node());
    t.arm->external_model = true;

    const auto copy = t.arm->clone();
    EXPECT_EQ(copy->name(), "arm");
    EXPECT_TRUE(copy->parent.expired());
    EXPECT_EQ(copy->constraint, nullptr);
    EXPECT_EQ(copy->skeleton, nullptr);
    EXPECT_EQ(copy->fluid, nullptr);
    EXPECT_EQ(copy->rigid_body, t.arm->rigid_body);
    EXPECT_EQ(copy->transformation, t.arm->transformation);
    EXPECT_EQ(copy->parameters.begin()->get(), t.arm->parameters.begin()->get());
    EXPECT_TRUE(copy->external_model);
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_NE(copy->children[0], t.hand);
    EXPECT_EQ(copy->children[0]->full_name(), "arm.hand");
}

TEST(Items, GraftingAModelRepointsItsDeformersIntoTheGraftedTree) {
    const auto model = make_item("m");
    const auto x = make_item("x", model);
    const auto y = make_item("y", x);
    model->deformers.push_back({y, matrix4::identity()});
    x->deformers.push_back({y, matrix4::identity()});
    // No geometry kind is needed here: a distinct, never-used address stands
    // for one.
    const auto stand_in = std::make_shared<int>(0);
    model->geometry = std::shared_ptr<geometry>(stand_in, reinterpret_cast<geometry*>(stand_in.get()));
    model->parameters.insert(model->parameters.end(), std::make_shared<parameter_node>("label", "m"));

    const auto scene = make_item("scene");
    const auto p = make_item("p", scene);
    p->graft(model);

    EXPECT_EQ(p->geometry, model->geometry);
    EXPECT_EQ(p->parameters.begin()->get(), model->parameters.begin()->get());
    ASSERT_EQ(p->children.size(), 1u);
    const auto px = p->children[0];
    ASSERT_EQ(px->children.size(), 1u);
    const auto py = px->children[0];
    EXPECT_EQ(py->full_name(), "scene.p.x.y");
    ASSERT_EQ(p->deformers.size(), 1u);
    EXPECT_EQ(p->deformers[0].deformer.lock(), py);
    EXPECT_EQ(px->deformers[0].deformer.lock(), py);
    // The model keeps its own references.
    EXPECT_EQ(model->deformers[0].deformer.lock(), y);
}

TEST(Items, DeformersThatAreGoneAreLoggedAndKept) {
    zel::testing::log_capture log;
    const auto root = make_item("r");
    {
        const auto gone = make_item("gone");
        root->deformers.push_back({gone, matrix4::identity()});
    }
    root->deformers.push_back({});
    root->resolve_deformers(*root);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"external deformer not found", "external deformer not found"}));
    EXPECT_EQ(root->deformers.size(), 2u);
}

TEST(Items, NotSharedOwnedCannotAdoptOrGraft) {
    item loose;
    EXPECT_THROW(loose.add_child(make_item("c")), std::bad_weak_ptr);
    EXPECT_TRUE(loose.children.empty());
    EXPECT_THROW(loose.graft(make_item("m")), std::bad_weak_ptr);
    // Grafting an item onto itself appends clones of its own children.
    const auto self = make_item("s");
    make_item("c", self);
    self->graft(self);
    EXPECT_EQ(self->children.size(), 2u);
}

// --- item collections ------------------------------------------------------

TEST(ItemCollections, ReadRecordsTheIndicesForTheImporter) {
    std::map<weak_item_collection*, std::vector<std::uint32_t>> requests;
    auto r = records(chunk("ICOL", be32(2) + be32(3) + be32(0)) + chunk("ICOL", be32(0)));
    r.context.collection_requests = &requests;
    const source_ptr two = r.next_record();
    const source_ptr none = r.next_record();
    EXPECT_TRUE(two->is_constant());
    const auto collection = value_at<std::shared_ptr<weak_item_collection>>(two, 0.0f);
    EXPECT_EQ(collection, value_at<std::shared_ptr<weak_item_collection>>(two, 9.0f));
    EXPECT_EQ(requests[collection.get()], (std::vector<std::uint32_t>{3, 0}));
    EXPECT_TRUE(requests[value_at<std::shared_ptr<weak_item_collection>>(none, 0.0f).get()].empty());

    auto forged = records(chunk("ICOL", be32(1000) + be32(1)));
    forged.context.collection_requests = &requests;
    EXPECT_EQ(error_message([&] { forged.next_record(); }), "Attempted to read past end of IFF chunk \"ICOL\"");
}

TEST(ItemCollections, ClonesKeepOnlyLivingItemsAndWritesUseTheExportersIndices) {
    const auto a = make_item("a");
    auto b = make_item("b");
    const auto c = make_item("c");
    auto collection = make_weak_item_collection();
    collection->push_back(a);
    collection->push_back(b);
    collection->push_back(std::weak_ptr<item>());
    collection->push_back(c);
    const source_ptr source = std::make_shared<item_collection_value_source>(collection);
    b.reset();

    const source_ptr copy(source->clone());
    const auto copied = value_at<std::shared_ptr<weak_item_collection>>(copy, 0.0f);
    ASSERT_EQ(copied->size(), 2u);
    EXPECT_EQ((*copied)[0].lock(), a);
    EXPECT_EQ((*copied)[1].lock(), c);
    EXPECT_EQ(collection->size(), 4u);

    exporter_context context;
    context.item_indices = {{a.get(), 4}, {c.get(), 9}};
    const std::string written = written_into_chunk([&](zel::iff_chunk_writer& outer) {
        animatable_value_source_base::write_record(outer, source, context);
    });
    EXPECT_EQ(written, chunk("OUTR", chunk("ICOL", be32(4) + be32(4) + be32(0) + be32(0) + be32(9))));

    context.item_indices.erase(c.get());
    EXPECT_EQ(error_message([&] {
                  written_into_chunk([&](zel::iff_chunk_writer& outer) {
                      animatable_value_source_base::write_record(outer, source, context);
                  });
              }),
              "Item \"c\" has no index!");

    // A holder of another value type refuses the source.
    constant_value<int> number;
    EXPECT_THROW(number.set_source(source), incompatible_value_exception);
    constant_value<std::shared_ptr<weak_item_collection>> items;
    items.set_source(source);
    EXPECT_EQ(items.value(), collection);
}

// --- physics records -------------------------------------------------------

std::string parn(const std::string& name) { return chunk("PARN", chunk("NAME", iff_text(name))); }

TEST(PhysicsRecords, BodiesAreTheirParameters) {
    chunk_bytes bytes(chunk("RIGB", parn("mass") + chunk("JUNK", "") + parn("friction") + parn("mass")));
    const auto body = read_rigid_body(bytes.outer, bytes.context);
    ASSERT_EQ(body->parameters.size(), 2u);
    EXPECT_TRUE(body->parameters.find("friction") != body->parameters.end());
    exporter_context context;
    EXPECT_EQ(written_into_chunk([&](zel::iff_chunk_writer& outer) { write_parameter_record(outer, *body, context); }),
              chunk("OUTR", parn("mass") + parn("friction")));

    chunk_bytes skeleton_bytes(chunk("SKEL", parn("bones")));
    EXPECT_EQ(read_skeleton(skeleton_bytes.outer, skeleton_bytes.context)->parameters.size(), 1u);
}

struct joint_case {
    const char* name;
    std::string content;
    std::vector<std::uint32_t> indices;
    std::size_t parameters;
};

void PrintTo(const joint_case& c, std::ostream* os) { *os << c.name; }

class JointRecords : public ::testing::TestWithParam<joint_case> {};

TEST_P(JointRecords, TakeTheirFirstTwoChildrenAsItemReferences) {
    chunk_bytes bytes(chunk("JOIN", GetParam().content));
    joint j;
    std::vector<std::uint32_t> indices{7};
    j.read(bytes.outer, bytes.context, indices);
    EXPECT_EQ(indices, GetParam().indices);
    EXPECT_EQ(j.parameters.size(), GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JointRecords,
    ::testing::Values(joint_case{"two_references", chunk("IREF", be32(3)) + chunk("IREF", be32(5)) + parn("limit"),
                                 {7, 3, 5}, 1},
                      joint_case{"parameter_taken_as_a_reference", parn("limit") + chunk("IREF", be32(2)) + parn("a"),
                                 {7, 0, 2}, 1},
                      joint_case{"no_children", "", {7, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRecords, JointsWriteTheirItemsIndices) {
    const auto a = make_item("a");
    joint j;
    j.first_item = a;
    j.parameters.insert(j.parameters.end(), make_parameter_node());
    exporter_context context;
    context.item_indices = {{a.get(), 6}};
    EXPECT_EQ(written_into_chunk([&](zel::iff_chunk_writer& outer) { j.write(outer, context); }),
              chunk("OUTR", chunk("IREF", be32(6)) + chunk("IREF", be32(0)) + chunk("PARN", chunk("NAME", iff_text("")))));
}

TEST(PhysicsRecords, PhysicsScenesHoldTheForcesReadBeforeThem) {
    std::map<std::uint32_t, std::shared_ptr<force>> forces;
    forces[1] = std::make_shared<force>();
    chunk_bytes bytes(chunk("PHYS", chunk("FREF", be32(1)) + chunk("FREF", be32(0)) + chunk("NAME", iff_text("x"))));
    const auto scene = read_physics_scene(bytes.outer, forces);
    ASSERT_EQ(scene->forces.size(), 2u);
    EXPECT_EQ(scene->forces[0], forces[1]);
    EXPECT_EQ(scene->forces[1], nullptr);
    EXPECT_TRUE(forces.count(0));
    forces[0] = std::make_shared<force>();
    EXPECT_EQ(scene->forces[1], nullptr);
}

TEST(PhysicsRecords, ConstraintsReadAndWriteTheirItemCollection) {
    std::map<weak_item_collection*, std::vector<std::uint32_t>> requests;
    chunk_bytes bytes(chunk("CNST", be32(2) + be32(1) + be32(2)));
    bytes.context.collection_requests = &requests;
    const auto c = read_constraint(bytes.outer, bytes.context);
    EXPECT_EQ(requests[c->items.get()], (std::vector<std::uint32_t>{1, 2}));

    const auto a = make_item("a");
    c->items->push_back(a);
    exporter_context context;
    context.item_indices = {{a.get(), 1}};
    EXPECT_EQ(written_into_chunk([&](zel::iff_chunk_writer& outer) { write_constraint(outer, *c, context); }),
              chunk("OUTR", be32(1) + be32(1)));
}

}  // namespace
