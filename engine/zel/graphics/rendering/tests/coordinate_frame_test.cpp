#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/scenestore_transformation.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/scenestore/constant_matrix_transformation.hpp"

namespace {

using namespace zel::graphics::rendering;
using zel::graphics::rendering::testing::test_transformation;
using zel::graphics::rendering::testing::translation;
using zel::graphics::rendering::testing::uniform_scale;
using zel::math::matrix4;
using zel::math::multiply;

// Counts the notifications of a frame.
struct change_counter : zel::observer<coordinate_frame_changed> {
    void notify(const coordinate_frame_changed&) override { ++count; }
    int count = 0;
};

// One item of a chain: its transformation, link and frame.
struct chain_item {
    chain_item(const std::string& name, std::shared_ptr<test_transformation> t, chain_item* parent = nullptr,
               const matrix4& initial = matrix4::identity())
        : transformation(std::move(t)),
          frame(name, std::make_shared<chained_transformation>(transformation, parent ? &parent->frame.frame : nullptr),
                initial) {}

    std::shared_ptr<test_transformation> transformation;
    item_coordinate_frame frame;
};

std::shared_ptr<test_transformation> moving(const matrix4& m, float speed = 1.0f) {
    return std::make_shared<test_transformation>(m, speed);
}
std::shared_ptr<test_transformation> fixed(const matrix4& m) {
    return std::make_shared<test_transformation>(m, 0.0f, false);
}

TEST(TransformationChains, LocalToWorldIsRootTimesParentTimesOwn) {
    chain_item root("root", moving(translation(1, 0, 0)));
    chain_item parent("root.parent", fixed(uniform_scale(2)), &root);
    chain_item own("root.parent.own", moving(translation(0, 3, 0), 0.0f), &parent);
    own.frame.update(2.0f);
    // Root moved to x = 1 + 2 at time 2; the own translation applies first.
    const matrix4 expected = multiply(translation(3, 0, 0), multiply(uniform_scale(2), translation(0, 3, 0)));
    EXPECT_EQ(own.frame.frame.local_to_world(), expected);
    EXPECT_FLOAT_EQ(own.frame.frame.local_to_world()[1][3], 6.0f);
    EXPECT_TRUE(own.frame.frame.is_time_dependent());
}

TEST(TransformationChains, AChildUpdatedAfterItsParentAtTheSameTimeTakesTheParentsCachedProduct) {
    chain_item root("root", moving(translation(1, 0, 0)));
    chain_item parent("root.parent", moving(translation(0, 1, 0)), &root);
    chain_item child("root.parent.child", moving(translation(0, 0, 1)), &parent);

    parent.frame.update(1.0f);
    EXPECT_EQ(root.transformation->evaluations, 1);
    EXPECT_EQ(parent.transformation->evaluations, 1);
    child.frame.update(1.0f);
    EXPECT_EQ(child.transformation->evaluations, 1);
    EXPECT_EQ(parent.transformation->evaluations, 1) << "the parent's product came from its cache";
    EXPECT_EQ(root.transformation->evaluations, 1);
    EXPECT_EQ(child.frame.frame.local_to_world(),
              multiply(translation(2, 0, 0), multiply(translation(1, 1, 0), translation(1, 0, 1))));

    // Updated before its parent at a new time, the child walks the whole
    // chain.
    child.frame.update(2.0f);
    EXPECT_EQ(parent.transformation->evaluations, 2);
    EXPECT_EQ(root.transformation->evaluations, 2);
    EXPECT_FLOAT_EQ(child.frame.frame.local_to_world()[0][3], (1.0f + 2.0f) + 2.0f + 2.0f);

    // Two updates at one time: the own link is evaluated again, the parents
    // come from their caches, and the previous matrix equals the current.
    parent.frame.update(3.0f);
    child.frame.update(3.0f);
    child.frame.update(3.0f);
    EXPECT_EQ(child.transformation->evaluations, 4);
    EXPECT_EQ(parent.transformation->evaluations, 3);
    EXPECT_EQ(child.frame.frame.previous_matrix(), child.frame.frame.local_to_world());
}

TEST(TransformationChains, SimulatedLinksAreEvaluatedOnEveryUpdate) {
    chain_item root("root", moving(translation(1, 0, 0)));
    root.transformation->simulated = true;
    chain_item child("root.child", fixed(translation(0, 1, 0)), &root);
    root.frame.update(1.0f);
    child.frame.update(1.0f);
    child.frame.update(1.0f);
    EXPECT_EQ(root.transformation->evaluations, 3);
}

TEST(TransformationChains, AStaticChainIsEvaluatedOnceAtConstruction) {
    chain_item root("root", fixed(translation(4, 0, 0)));
    chain_item child("root.child", fixed(uniform_scale(3)), &root);
    EXPECT_EQ(child.transformation->evaluations, 1);
    EXPECT_TRUE(child.frame.frame.evaluated());
    EXPECT_FLOAT_EQ(child.frame.frame.time(), 0.0f);
    EXPECT_EQ(child.frame.frame.local_to_world(), multiply(translation(4, 0, 0), uniform_scale(3)));
    EXPECT_FALSE(child.frame.frame.is_time_dependent());

    change_counter changes;
    child.frame.frame.changed_observable().add_observer(&changes);
    child.frame.update(5.0f);
    child.frame.update(6.0f);
    EXPECT_EQ(child.transformation->evaluations, 1);
    EXPECT_EQ(changes.count, 0);
    child.frame.frame.changed_observable().remove_observer(&changes);
}

TEST(TransformationChains, AChainOfIdentitiesKeepsTheInitialMatrix) {
    const matrix4 initial = translation(7, 8, 9);
    auto wraps_nothing = std::make_shared<scenestore_transformation>(nullptr);
    auto link = std::make_shared<chained_transformation>(wraps_nothing, nullptr);
    item_coordinate_frame frame("root", link, initial);
    EXPECT_EQ(frame.frame.local_to_world(), initial);
    frame.update(1.0f);
    EXPECT_EQ(frame.frame.local_to_world(), initial);

    auto source = std::make_shared<zel::scenestore::constant_matrix_transformation>();
    source->matrix = uniform_scale(5);
    frame.frame.set_transformation(std::make_shared<scenestore_transformation>(source));
    frame.update(1.0f);
    EXPECT_EQ(frame.frame.local_to_world(), uniform_scale(5));
}

TEST(TransformationChains, ThePreviousCopyReadsIdentityUntilReadThenLagsByOneUpdate) {
    chain_item item("root", moving(matrix4::identity()));
    item.frame.update(1.0f);
    item.frame.update(2.0f);
    // Nobody read it yet, so it was never kept.
    EXPECT_EQ(item.frame.previous->local_to_world(), matrix4::identity());
    item.frame.update(3.0f);
    EXPECT_FLOAT_EQ(item.frame.previous->local_to_world()[0][3], 2.0f);
    EXPECT_FLOAT_EQ(item.frame.frame.local_to_world()[0][3], 3.0f);
    item.frame.update(4.0f);
    EXPECT_FLOAT_EQ(item.frame.previous->local_to_world()[0][3], 3.0f);
    EXPECT_FLOAT_EQ(item.frame.previous->world_to_local()[0][3], -3.0f);
    EXPECT_TRUE(item.frame.previous->is_time_dependent());
}

TEST(TransformationChains, ASingularFrameNamesItsPathAndRecoversAfterARegularUpdate) {
    auto t = moving(uniform_scale(0), 0.0f);
    chain_item item("root.shelf.vase", t);
    item.frame.update(1.0f);
    try {
        item.frame.frame.world_to_local();
        FAIL() << "no error";
    } catch (const zel::graphics::graphics_error& e) {
        EXPECT_STREQ(e.what(), "Local to world transformation matrix was not invertible at: root.shelf.vase");
    }
    t->matrix = uniform_scale(2);
    item.frame.update(2.0f);
    EXPECT_FLOAT_EQ(item.frame.frame.world_to_local()[0][0], 0.5f);
}

TEST(TransformationChains, AnEmptyTransformationEvaluatesAsIdentity) {
    chain_item root("root", moving(translation(1, 0, 0)));
    chain_item child("root.child", moving(translation(0, 1, 0)), &root);
    change_counter changes;
    child.frame.frame.changed_observable().add_observer(&changes);
    child.frame.frame.set_transformation(nullptr);
    EXPECT_EQ(changes.count, 1) << "told at once, before any evaluation";
    EXPECT_FALSE(child.frame.frame.evaluated());
    child.frame.update(2.0f);
    EXPECT_EQ(child.frame.frame.local_to_world(), translation(3, 0, 0));
    child.frame.frame.changed_observable().remove_observer(&changes);

    auto lone = std::make_shared<chained_transformation>(nullptr, nullptr);
    item_coordinate_frame empty("lone", lone, translation(0, 0, 5));
    EXPECT_EQ(empty.frame.local_to_world(), translation(0, 0, 5));
}

TEST(TransformationChains, ReplacedTransformationsAndParentsAreNotServedFromStaleCaches) {
    // Each case evaluates everything at time 1, changes the chain and
    // evaluates again at time 1.
    chain_item a("a", fixed(translation(1, 0, 0)));
    chain_item b("b", fixed(translation(0, 1, 0)));
    chain_item child("a.child", moving(translation(0, 0, 1)), &a);
    chain_item grandchild("a.child.grandchild", moving(matrix4::identity(), 0.0f), &child);
    child.frame.update(1.0f);
    grandchild.frame.update(1.0f);
    EXPECT_EQ(grandchild.frame.frame.local_to_world(), translation(2, 0, 1));

    // The own transformation replaced: a descendant evaluated first at the
    // same time sees the new link, and so does the frame itself.
    child.frame.frame.set_transformation(fixed(translation(0, 0, 2)));
    grandchild.frame.update(1.0f);
    EXPECT_EQ(grandchild.frame.frame.local_to_world(), translation(1, 0, 2));
    child.frame.update(1.0f);
    EXPECT_EQ(child.frame.frame.local_to_world(), translation(1, 0, 2));

    // Relinked under another parent at the same time.
    child.frame.frame.set_parent_chain(b.frame.frame.chain());
    child.frame.update(1.0f);
    EXPECT_EQ(child.frame.frame.local_to_world(), translation(0, 1, 2));
    // Relinking to the current parent changes nothing; detaching leaves the
    // own transformation alone.
    child.frame.frame.set_parent_chain(b.frame.frame.chain());
    EXPECT_TRUE(child.frame.frame.evaluated());
    child.frame.frame.set_parent_chain(nullptr);
    child.frame.update(1.0f);
    EXPECT_EQ(child.frame.frame.local_to_world(), translation(0, 0, 2));
}

TEST(TransformationChains, ChainQueriesLookAtEveryLinkAbove) {
    auto root_t = fixed(matrix4::identity());
    root_t->identity = true;
    auto child_t = fixed(matrix4::identity());
    child_t->identity = true;
    auto root = std::make_shared<chained_transformation>(root_t, nullptr);
    auto child = std::make_shared<chained_transformation>(child_t, nullptr);
    child->parent = root;
    EXPECT_TRUE(is_transformation_chain_identity(*child));
    EXPECT_FALSE(is_transformation_chain_time_dependent(*child));
    EXPECT_FALSE(is_transformation_chain_simulated(*child));
    root_t->identity = false;
    root_t->time_dependent = true;
    root_t->simulated = true;
    EXPECT_FALSE(is_transformation_chain_identity(*child));
    EXPECT_TRUE(is_transformation_chain_time_dependent(*child));
    EXPECT_TRUE(is_transformation_chain_simulated(*child));
}

}  // namespace
