#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_d3d11/player/item_picker.hpp"
#include "engine_d3d11/player/scene_events.hpp"

namespace {

using namespace zel::d3d11::player;

// Writes what it is told into a shared log.
struct recorder final : zel::observer<motion_event>, zel::observer<push_event>, zel::observer<release_event> {
    recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void notify(const motion_event& e) override { add("motion", e.dx, e.dy); }
    void notify(const push_event& e) override { add("push", e.x, e.y); }
    void notify(const release_event& e) override { add("release", e.x, e.y); }
    void add(const char* kind, float a, float b) {
        log_.push_back(name_ + kind + " " + std::to_string(int(a)) + "," + std::to_string(int(b)));
    }
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(scene_event_registry, flushes_motion_then_push_then_release_whatever_the_arrival_order) {
    scene_event_registry registry;
    std::vector<std::string> log;
    recorder r(log, "");
    zel::observation<motion_event> m(&r, &registry.queue<motion_event>().observable());
    zel::observation<push_event> p(&r, &registry.queue<push_event>().observable());
    zel::observation<release_event> q(&r, &registry.queue<release_event>().observable());

    registry.post(release_event{5, 6});
    registry.post(push_event{1, 2});
    registry.post(motion_event{3, 4});
    registry.post(push_event{7, 8});
    EXPECT_TRUE(log.empty());  // nothing before the frame's dispatch
    dispatch_scene_events(registry);
    EXPECT_EQ(log, (std::vector<std::string>{"motion 3,4", "push 1,2", "push 7,8", "release 5,6"}));
    log.clear();
    dispatch_scene_events(registry);
    EXPECT_TRUE(log.empty());  // the queues were emptied
}

TEST(scene_event_registry, events_without_observers_are_dropped_at_the_flush) {
    scene_event_registry registry;
    registry.post(push_event{1, 2});
    EXPECT_EQ(registry.queue<push_event>().pending_count(), 1u);
    dispatch_scene_events(registry);
    EXPECT_EQ(registry.queue<push_event>().pending_count(), 0u);
    std::vector<std::string> log;
    recorder r(log, "");
    zel::observation<push_event> p(&r, &registry.queue<push_event>().observable());
    dispatch_scene_events(registry);
    EXPECT_TRUE(log.empty());
}

TEST(scene_event_registry, a_fifth_observer_goes_to_the_overflow_and_is_told_after_the_four_inline_ones) {
    scene_event_registry registry;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<recorder>> recorders;
    std::vector<std::unique_ptr<zel::observation<push_event>>> links;
    for (int i = 0; i < 5; ++i) {
        recorders.push_back(std::make_unique<recorder>(log, std::to_string(i) + ":"));
        links.push_back(std::make_unique<zel::observation<push_event>>(
            recorders.back().get(), &registry.queue<push_event>().observable()));
    }
    EXPECT_EQ(registry.queue<push_event>().observable().size(), 5u);
    registry.post(push_event{9, 9});
    dispatch_scene_events(registry);
    EXPECT_EQ(log, (std::vector<std::string>{"0:push 9,9", "1:push 9,9", "2:push 9,9", "3:push 9,9", "4:push 9,9"}));
}

TEST(scene_event_registry, names_its_queues_by_the_qualified_type_names_in_dispatch_order) {
    scene_event_registry registry;
    std::vector<std::string> names;
    for (const auto& entry : registry.queues()) names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"zel::d3d11::player::motion_event", "zel::d3d11::player::push_event",
                                                "zel::d3d11::player::release_event"}));
}

// A unit sphere of radius 0.5 at the origin seen through identity matrices
// on a 200 x 200 viewport: pixel (100 + 100 x, 100 - 100 y) lies at (x, y).
class item_picker_test : public ::testing::Test {
protected:
    item_picker_test() {
        item.geometries.push_back({{0, 0, 0}, 0.5f});
        view.width = 200;
        view.height = 200;
        const matrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        view.world_to_clip = view.clip_to_view = view.view_to_world = identity;
    }
    scene_event_registry registry;
    item_bounds item;
    pick_view view;
};

TEST_F(item_picker_test, a_press_on_the_sphere_picks_until_the_next_release) {
    item_picker picker(&item, registry);
    registry.post(push_event{100, 100});
    dispatch_scene_events(registry);
    EXPECT_FALSE(picker.is_picked());  // tested only at evaluation
    picker.pick(view);
    EXPECT_TRUE(picker.is_picked());
    registry.post(release_event{100, 100});
    dispatch_scene_events(registry);
    EXPECT_FALSE(picker.is_picked());
}

TEST_F(item_picker_test, press_positions_against_the_silhouette) {
    struct case_t {
        float x, y;
        bool picked;
    };
    // x = 0.5 lies exactly on the silhouette; y grows downwards in pixels.
    for (const case_t c : {case_t{149, 100, true}, case_t{150, 100, false}, case_t{100, 50, false},
                           case_t{100, 51, true}, case_t{190, 190, false}}) {
        item_picker picker(&item, registry);
        registry.post(push_event{c.x, c.y});
        dispatch_scene_events(registry);
        picker.pick(view);
        EXPECT_EQ(picker.is_picked(), c.picked) << c.x << "," << c.y;
    }
}

TEST_F(item_picker_test, two_presses_before_a_frame_test_only_the_later_position) {
    {
        item_picker picker(&item, registry);
        registry.post(push_event{100, 100});  // would hit
        registry.post(push_event{190, 190});  // misses
        dispatch_scene_events(registry);
        picker.pick(view);
        EXPECT_FALSE(picker.is_picked());
    }
    item_picker picker(&item, registry);
    registry.post(push_event{190, 190});
    registry.post(push_event{100, 100});
    dispatch_scene_events(registry);
    picker.pick(view);
    EXPECT_TRUE(picker.is_picked());
    // The press was tested once: a second evaluation after a release does
    // not pick again.
    registry.post(release_event{0, 0});
    dispatch_scene_events(registry);
    picker.pick(view);
    EXPECT_FALSE(picker.is_picked());
}

TEST_F(item_picker_test, a_press_and_its_release_in_one_frame_clear_then_allow_picked) {
    item_picker picker(&item, registry);
    registry.post(push_event{100, 100});
    dispatch_scene_events(registry);
    picker.pick(view);
    ASSERT_TRUE(picker.is_picked());
    registry.post(push_event{100, 100});
    registry.post(release_event{100, 100});
    dispatch_scene_events(registry);
    EXPECT_FALSE(picker.is_picked());  // the release came after the push
    picker.pick(view);
    EXPECT_TRUE(picker.is_picked());  // the waiting press is still tested
}

TEST_F(item_picker_test, a_destroyed_picker_leaves_both_queues) {
    {
        item_picker picker(&item, registry);
        EXPECT_EQ(registry.queue<push_event>().observable().size(), 1u);
        EXPECT_EQ(registry.queue<release_event>().observable().size(), 1u);
    }
    EXPECT_EQ(registry.queue<push_event>().observable().size(), 0u);
    EXPECT_EQ(registry.queue<release_event>().observable().size(), 0u);
}

TEST(bounding_sphere, merges) {
    const auto near = [](const bounding_sphere& s, std::array<float, 3> c, float r) {
        return std::abs(s.centre[0] - c[0]) < 1e-5f && std::abs(s.centre[1] - c[1]) < 1e-5f &&
               std::abs(s.centre[2] - c[2]) < 1e-5f && std::abs(s.radius - r) < 1e-5f;
    };
    const bounding_sphere outer{{1, 2, 3}, 5};
    const bounding_sphere inner{{2, 2, 3}, 1};
    EXPECT_TRUE(near(merge_bounding_spheres(outer, inner), {1, 2, 3}, 5));
    EXPECT_TRUE(near(merge_bounding_spheres(inner, outer), {1, 2, 3}, 5));
    EXPECT_TRUE(near(merge_bounding_spheres(inner, inner), {2, 2, 3}, 1));
    // Apart: from x = -1 to x = 6.
    EXPECT_TRUE(near(merge_bounding_spheres({{0, 0, 0}, 1}, {{4, 0, 0}, 2}), {2.5f, 0, 0}, 3.5f));
}

TEST(bounding_sphere, an_item_merges_its_geometries_and_children) {
    item_bounds child;
    child.geometries.push_back({{10, 0, 0}, 1});
    item_bounds item;
    item.geometries.push_back({{0, 0, 0}, 1});
    item.children.push_back(&child);
    bounding_sphere sphere;
    item_bounding_sphere(item, sphere);
    EXPECT_FLOAT_EQ(sphere.centre[0], 5);
    EXPECT_FLOAT_EQ(sphere.radius, 6);
}

}  // namespace
