#include "engine/zel/graphics/rendering/visibility_culling_content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/scene_visibility_tome.hpp"
#include "engine/zel/graphics/rendering/tests/stub_geometry.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using zel::graphics::rendering::decal;
using zel::graphics::rendering::geometry;
using zel::graphics::rendering::item_node;
using zel::umbra::generate_item_id;
using zel::umbra::pack_range;
using zel::umbra::visibility_culling_content;

const std::string collision_error =
    "A collision detected with generated item IDs. This may cause problems in visibility culling.";
const std::string unknown_object_warning = "The visibility tome contains an object not found in the scene. ID: ";

// Two item names whose generated ids are the same.
const std::string first_twin = "item_26159";
const std::string second_twin = "item_115626";

// The geometries of a node belong to its rendering item.
void give_geometries(item_node& node, std::vector<std::shared_ptr<geometry>> geometries) {
    node.set_item(std::make_shared<zel::graphics::rendering::item>(nullptr, geometries.data(), geometries.size(),
                                                                   nullptr, nullptr, nullptr, nullptr,
                                                                   std::vector<std::shared_ptr<decal>>{}, nullptr));
}

std::shared_ptr<geometry> make_geometry(bool secondary = false) {
    auto g = std::make_shared<zel::graphics::rendering::testing::stub_geometry>();
    g->in_secondary_pass = secondary;
    return g;
}

// A small scene:
//   root
//   ├─ floor          f0 (secondary pass), f1
//   ├─ statue         s0, default, s2
//   │  └─ lamp        l0 (secondary pass; no tome object)
//   ├─ item_26159     t0
//   ├─ item_115626    u0 (same id as item_26159)
//   ├─ hidden         h0 (no tome object, included nowhere)
//   └─ group          (no geometry)
struct test_scene {
    test_scene() {
        auto add = [this](item_node& parent, const std::string& name) -> item_node& {
            return parent.add_child(std::make_shared<item_node>(name));
        };
        f0 = make_geometry(true);
        f1 = make_geometry();
        give_geometries(add(root, "floor"), {f0, f1});
        statue = &add(root, "statue");
        s0 = make_geometry();
        auto embedded_default = make_geometry();
        embedded_default->refers_to_embedded_default = true;
        s2 = make_geometry();
        give_geometries(*statue, {s0, embedded_default, s2});
        lamp = &add(*statue, "lamp");
        l0 = make_geometry(true);
        l0->world_bounds = {{1.0f, 2.0f, 3.0f}, {0.5f, 1.0f, 2.0f}};
        give_geometries(*lamp, {l0});
        give_geometries(add(root, first_twin), {t0 = make_geometry()});
        give_geometries(add(root, second_twin), {u0 = make_geometry()});
        auto h0 = make_geometry();
        h0->inclusion = {false, false, false};
        give_geometries(add(root, "hidden"), {h0});
        add(root, "group");
    }

    item_node root{"root"};
    item_node* statue = nullptr;
    item_node* lamp = nullptr;
    std::shared_ptr<geometry> f0, f1, s0, s2, l0, t0, u0;
};

// Writes the tome the way the content pipeline ships it beside the scene and
// loads it back through the scene's folder.
std::shared_ptr<visibility_culling_content> load_tome(const zel::testing::temp_folder& folder,
                                                      const std::vector<std::uint32_t>& object_ids) {
    std::vector<std::vector<std::uint32_t>> objects;
    for (std::uint32_t id : object_ids) objects.push_back({id});
    const auto bytes = platform::umbra::tome(objects).serialize();
    std::ofstream(folder / "visibility.tome", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return zel::umbra::load_scene_visibility_tome(boost::filesystem::path(folder.path().string()));
}

std::vector<geometry*> gather(const visibility_culling_content& content, const std::vector<std::uint32_t>& visible,
                              bool secondary = false) {
    std::vector<geometry*> out;
    if (secondary)
        content.gather_secondary_geometries(visible.size(), visible.data(), out);
    else
        content.gather_geometries(visible.size(), visible.data(), out);
    return out;
}

class VisibilityTomeBinding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(generate_item_id(first_twin), generate_item_id(second_twin));
        content = load_tome(folder, {generate_item_id("statue"), 12345, generate_item_id("floor"),
                                     generate_item_id(first_twin), generate_item_id("floor")});
        ASSERT_NE(content, nullptr);
        ASSERT_EQ(content->object_count(), 5u);
        content->bind_scene(scene.root);
    }

    zel::testing::temp_folder folder;
    test_scene scene;
    zel::testing::log_capture log;
    std::shared_ptr<visibility_culling_content> content;
};

TEST_F(VisibilityTomeBinding, BindsTomeObjectsToItemsByGeneratedId) {
    EXPECT_EQ(content->geometry_table(),
              (std::vector<geometry*>{scene.s0.get(), scene.s2.get(), scene.f0.get(), scene.f1.get(), scene.t0.get()}));
    // The statue's geometry that still refers to its embedded default is
    // left out of its range; unknown and repeated ids get range 0.
    EXPECT_EQ(content->primary_ranges(),
              (std::vector<std::uint64_t>{pack_range(0, 2), 0, pack_range(2, 2), pack_range(4, 1), 0}));
    EXPECT_EQ(content->active_primary_ranges(), content->primary_ranges());
    EXPECT_EQ(content->item_index().size(), 3u);
    EXPECT_EQ(content->item_index().at(scene.statue), 0u);
    EXPECT_EQ(content->item_index().count(scene.lamp), 0u);
}

TEST_F(VisibilityTomeBinding, CollisionAndUnknownIdsAreLoggedAndSkipped) {
    EXPECT_EQ(log.messages_at(&zel::logging::error), (std::vector<std::string>{collision_error}));
    EXPECT_EQ(log.messages_at(&zel::logging::warning),
              (std::vector<std::string>{unknown_object_warning + "12345",
                                        unknown_object_warning + std::to_string(generate_item_id("floor"))}));
    // The second twin's geometry is nowhere: neither culled nor unculled.
    const auto& table = content->geometry_table();
    EXPECT_EQ(std::count(table.begin(), table.end(), scene.u0.get()), 0);
    const auto& unculled = content->unculled_geometries();
    EXPECT_EQ(std::count(unculled.begin(), unculled.end(), scene.u0.get()), 0);
}

TEST_F(VisibilityTomeBinding, ItemsTheTomeDoesNotNameAreDrawnUnculled) {
    // "hidden" is included nowhere and dropped.
    EXPECT_EQ(content->unculled_geometries(), (std::vector<geometry*>{scene.l0.get()}));
    EXPECT_EQ(content->enabled_unculled_geometries(), (std::vector<geometry*>{scene.l0.get()}));
    ASSERT_EQ(content->enabled_unculled_bounds().size(), 1u);
    const auto& box = content->enabled_unculled_bounds()[0];
    EXPECT_EQ((std::vector<float>{box.min_x, box.min_y, box.min_z, box.max_x, box.max_y, box.max_z}),
              (std::vector<float>{0.5f, 1.0f, 1.0f, 1.5f, 3.0f, 5.0f}));

    scene.l0->enabled = false;
    content->refresh_enabled_unculled();
    EXPECT_TRUE(content->enabled_unculled_geometries().empty());
    EXPECT_TRUE(content->enabled_unculled_bounds().empty());
    EXPECT_TRUE(content->enabled_secondary_unculled_geometries().empty());
}

TEST_F(VisibilityTomeBinding, GathersTheGeometriesOfVisibleObjects) {
    EXPECT_EQ(gather(*content, {2, 0}),
              (std::vector<geometry*>{scene.f0.get(), scene.f1.get(), scene.s0.get(), scene.s2.get()}));
    // An object bound to nothing, and an index beyond the tome, yield nothing.
    EXPECT_TRUE(gather(*content, {1, 4, 99}).empty());
}

TEST_F(VisibilityTomeBinding, SecondaryPassKeepsObjectsWhoseFirstGeometryTakesPart) {
    EXPECT_EQ(content->secondary_ranges(), (std::vector<std::uint64_t>{0, 0, pack_range(2, 2), 0, 0}));
    EXPECT_EQ(gather(*content, {0, 2, 3}, true), (std::vector<geometry*>{scene.f0.get(), scene.f1.get()}));
    EXPECT_EQ(content->secondary_unculled_geometries(), (std::vector<geometry*>{scene.l0.get()}));
    EXPECT_EQ(content->enabled_secondary_unculled_geometries(), (std::vector<geometry*>{scene.l0.get()}));
    EXPECT_EQ(content->enabled_secondary_unculled_bounds().size(), 1u);
}

TEST_F(VisibilityTomeBinding, DisabledItemsContributeNothingUntilEnabledAgain) {
    item_node& floor = *scene.root.children()[0];
    floor.set_enabled(false);
    EXPECT_EQ(gather(*content, {0, 2}), (std::vector<geometry*>{scene.s0.get(), scene.s2.get()}));
    EXPECT_TRUE(gather(*content, {2}, true).empty());
    EXPECT_EQ(content->primary_ranges()[2], pack_range(2, 2));

    floor.set_enabled(true);
    EXPECT_EQ(gather(*content, {2}), (std::vector<geometry*>{scene.f0.get(), scene.f1.get()}));
    EXPECT_EQ(gather(*content, {2}, true), (std::vector<geometry*>{scene.f0.get(), scene.f1.get()}));

    // Items that are not bound change nothing.
    scene.lamp->set_enabled(false);
    content->on_item_enabled(scene.lamp, false);
    EXPECT_EQ(content->active_primary_ranges(), content->primary_ranges());
}

TEST_F(VisibilityTomeBinding, ItemsOutliveTheirContentSafely) {
    content.reset();
    scene.statue->set_enabled(false);  // the callback finds the content gone
    EXPECT_FALSE(scene.statue->enabled());
}

TEST(VisibilityTome, TheFirstOfTwoCollidingItemsBindsEvenWithoutATomeObject) {
    zel::testing::temp_folder folder;
    test_scene scene;
    zel::testing::log_capture log;
    const auto content = load_tome(folder, {generate_item_id("floor")});
    content->bind_scene(scene.root);
    EXPECT_EQ(log.messages_at(&zel::logging::error), (std::vector<std::string>{collision_error}));
    // Unculled in id order; the second twin appears nowhere.
    std::vector<geometry*> expected{scene.l0.get(), scene.s0.get(), scene.s2.get(), scene.t0.get()};
    std::sort(expected.begin(), expected.end(), [&](geometry* a, geometry* b) {
        auto id = [&](geometry* g) {
            return generate_item_id(g == scene.l0.get() ? "lamp" : g == scene.t0.get() ? first_twin : "statue");
        };
        return id(a) < id(b);
    });
    EXPECT_EQ(content->unculled_geometries(), expected);
}

TEST(VisibilityTome, MissingTomeLeavesTheSceneWithoutTomeCulling) {
    zel::testing::temp_folder folder;
    zel::testing::log_capture log;
    EXPECT_EQ(zel::umbra::load_scene_visibility_tome(boost::filesystem::path(folder.path().string())), nullptr);
    EXPECT_EQ(log.messages_at(&zel::logging::warning),
              (std::vector<std::string>{"Could not find the visibility tome for the scene."}));
}

TEST(VisibilityTome, UnreadableTomeBindsNothing) {
    zel::testing::temp_folder folder;
    std::ofstream(folder / "visibility.tome") << "not a tome";
    zel::testing::log_capture log;
    const auto content = zel::umbra::load_scene_visibility_tome(boost::filesystem::path(folder.path().string()));
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->has_tome());
    EXPECT_EQ(log.messages_at(&zel::logging::warning),
              (std::vector<std::string>{"The visibility tome could not be read."}));
    test_scene scene;
    content->bind_scene(scene.root);
    EXPECT_TRUE(content->geometry_table().empty());
    EXPECT_TRUE(content->unculled_geometries().empty());
    EXPECT_TRUE(gather(*content, {0}).empty());
}

}  // namespace
