#include "engine_d3d11/player/item_picker.hpp"

namespace zel::inline d3d11::player {
namespace {

using vector4 = std::array<float, 4>;

float row_dot(const matrix4& m, int row, const vector4& v) {
    return m[row * 4 + 0] * v[0] + m[row * 4 + 1] * v[1] + m[row * 4 + 2] * v[2] + m[row * 4 + 3] * v[3];
}

vector4 transform(const matrix4& m, const vector4& v) {
    return {row_dot(m, 0, v), row_dot(m, 1, v), row_dot(m, 2, v), row_dot(m, 3, v)};
}

}  // namespace

item_picker::item_picker(const item_bounds* item, scene_event_registry& registry)
    : item_(item),
      push_connection_(this, &registry.queue<push_event>().observable()),
      release_connection_(this, &registry.queue<release_event>().observable()) {}

void item_picker::notify(const push_event& e) {
    pending_ = true;
    press_x_ = e.x;
    press_y_ = e.y;
}

void item_picker::notify(const release_event&) { picked_ = false; }

void item_picker::pick(const pick_view& view) {
    if (!pending_) return;
    pending_ = false;
    bounding_sphere sphere;
    if (item_) item_bounding_sphere(*item_, sphere);

    // The pressed pixel at the clip depth of the sphere's centre, back
    // through view space into the world.
    const vector4 centre{sphere.centre[0], sphere.centre[1], sphere.centre[2], 1.0f};
    const float z = row_dot(view.world_to_clip, 2, centre);
    const float w = row_dot(view.world_to_clip, 3, centre);
    const vector4 clip{(2.0f * press_x_ / view.width - 1.0f) * w, -(2.0f * press_y_ / view.height - 1.0f) * w, z, w};
    vector4 in_view = transform(view.clip_to_view, clip);
    in_view = {in_view[0] / in_view[3], in_view[1] / in_view[3], in_view[2] / in_view[3], 1.0f};
    const vector4 world = transform(view.view_to_world, in_view);
    const float dx = world[0] - sphere.centre[0];
    const float dy = world[1] - sphere.centre[1];
    const float dz = world[2] - sphere.centre[2];
    // On the silhouette itself is a miss.
    if (dx * dx + dy * dy + dz * dz < sphere.radius * sphere.radius) picked_ = true;
}

}  // namespace zel::d3d11::player
