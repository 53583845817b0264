#include "engine_d3d11/content/ui/input_event_builders.hpp"

namespace content::ui {

namespace player = zel::d3d11::player;

void input_event_builder::cancel(input_event_builder*) {}
void input_event_builder::restart() {}

scene_event_builder::scene_event_builder(player::scene_event_registry& registry) : registry_(registry) {
    builders_.push_back(std::make_shared<motion_event_builder>(*this));
    builders_.push_back(std::make_shared<push_event_builder>(*this));
    builders_.push_back(std::make_shared<release_event_builder>(*this));
}

template <class E>
void scene_event_builder::pass(E& e) {
    // A copy, so a builder may change the group while it is told.
    const auto builders = builders_;
    for (const auto& builder : builders) e.dispatch(*builder);
}

void scene_event_builder::on_mouse_button(mouse_button_event& e) { pass(e); }
void scene_event_builder::on_mouse_leave(mouse_leave_event& e) { pass(e); }
void scene_event_builder::on_mouse_motion(mouse_motion_event& e) { pass(e); }

void scene_event_builder::cancel(input_event_builder* except) {
    const auto builders = builders_;
    for (const auto& builder : builders)
        if (builder.get() != except) builder->cancel(except);
}

void scene_event_builder::restart() {
    const auto builders = builders_;
    for (const auto& builder : builders) builder->restart();
}

void motion_event_builder::on_mouse_button(mouse_button_event& e) {
    // Any button counts.
    button_down_ = e.pressed;
    if (e.pressed)
        fresh_ = true;
    else
        dragging_ = false;
}

void motion_event_builder::on_mouse_motion(mouse_motion_event& e) {
    if (!button_down_) return;
    if (dragging_) {
        owner_.registry().post(player::motion_event{e.x - last_x_, e.y - last_y_});
    } else if (!fresh_) {
        const float dx = e.x - anchor_x_;
        const float dy = e.y - anchor_y_;
        if (dx * dx + dy * dy >= 2.0f) dragging_ = true;
    }
    last_x_ = e.x;
    last_y_ = e.y;
    if (fresh_) {
        anchor_x_ = e.x;
        anchor_y_ = e.y;
    }
    fresh_ = false;
}

void motion_event_builder::cancel(input_event_builder*) { restart(); }

void motion_event_builder::restart() {
    button_down_ = false;
    fresh_ = true;
    dragging_ = false;
}

void push_event_builder::on_mouse_button(mouse_button_event& e) {
    if (e.pressed) owner_.registry().post(player::push_event{e.x, e.y});
}

void release_event_builder::on_mouse_button(mouse_button_event& e) {
    if (!e.pressed) owner_.registry().post(player::release_event{e.x, e.y});
}

void release_event_builder::on_mouse_leave(mouse_leave_event&) {
    // A leave carries no position: the release is at (0, 0).
    owner_.registry().post(player::release_event{0, 0});
}

}  // namespace content::ui
