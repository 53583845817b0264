#pragma once
// Decides whether a press hit a scene item: a press is remembered when it
// arrives and tested once, against the item's bounding sphere, when the
// item is next evaluated with the view of the frame. The item stays picked
// until the next release.
#include <array>

#include "engine/zel/observable.hpp"
#include "engine_d3d11/player/bounding_sphere.hpp"
#include "engine_d3d11/player/scene_events.hpp"

namespace zel::inline d3d11::player {

using matrix4 = std::array<float, 16>;  // row-major, applied to column vectors

// The part of a camera's view the pick test needs.
struct pick_view {
    float width = 0;   // viewport, pixels
    float height = 0;
    matrix4 world_to_clip{};
    matrix4 clip_to_view{};
    matrix4 view_to_world{};
};

class item_picker final : public zel::observer<push_event>, public zel::observer<release_event> {
public:
    // Registers with the push and the release queue of the registry; the
    // destructor removes both registrations.
    item_picker(const item_bounds* item, scene_event_registry& registry);
    item_picker(const item_picker&) = delete;
    item_picker& operator=(const item_picker&) = delete;

    void notify(const push_event& e) override;
    void notify(const release_event& e) override;

    // Tests a waiting press, once; a miss leaves picked as it was.
    void pick(const pick_view& view);
    bool is_picked() const { return picked_; }

private:
    const item_bounds* item_;
    bool picked_ = false;
    bool pending_ = false;
    float press_x_ = 0;
    float press_y_ = 0;
    zel::observation<push_event> push_connection_;
    zel::observation<release_event> release_connection_;
};

}  // namespace zel::d3d11::player
