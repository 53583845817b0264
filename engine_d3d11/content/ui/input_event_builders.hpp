#pragma once
// Turn the window's mouse gestures into the scene events of the player:
// drags become motion events, presses push events, releases (and the
// pointer leaving the window) release events.
#include <memory>
#include <vector>

#include "engine_d3d11/content/ui/events.hpp"
#include "engine_d3d11/player/scene_events.hpp"

namespace content::ui {

class input_event_builder : public default_input_event_handler {
public:
    // Ends what the builder is in the middle of; a group of builders
    // passes the one that asked as `except`.
    virtual void cancel(input_event_builder* except);
    virtual void restart();
};

class scene_event_builder : public input_event_builder {
public:
    // The registry is not owned and must outlive the builder.
    explicit scene_event_builder(zel::d3d11::player::scene_event_registry& registry);

    void on_mouse_button(mouse_button_event& e) override;
    void on_mouse_leave(mouse_leave_event& e) override;
    void on_mouse_motion(mouse_motion_event& e) override;
    void cancel(input_event_builder* except) override;
    void restart() override;

    zel::d3d11::player::scene_event_registry& registry() { return registry_; }
    const std::vector<std::shared_ptr<input_event_builder>>& builders() const { return builders_; }

private:
    template <class E>
    void pass(E& e);

    zel::d3d11::player::scene_event_registry& registry_;
    // Motion, push, release: every event reaches them in this order.
    std::vector<std::shared_ptr<input_event_builder>> builders_;
};

// Drag deltas: the first motion after a press anchors, dragging starts once
// the pointer is at least sqrt(2) pixels from the anchor (that motion posts
// nothing), and every later motion posts the distance since the previous.
class motion_event_builder final : public input_event_builder {
public:
    explicit motion_event_builder(scene_event_builder& owner) : owner_(owner) {}
    void on_mouse_button(mouse_button_event& e) override;
    void on_mouse_motion(mouse_motion_event& e) override;
    void cancel(input_event_builder* except) override;
    void restart() override;

    bool dragging() const { return dragging_; }

private:
    scene_event_builder& owner_;
    float last_x_ = 0, last_y_ = 0;
    float anchor_x_ = 0, anchor_y_ = 0;
    bool button_down_ = false;
    bool fresh_ = true;
    bool dragging_ = false;
};

class push_event_builder final : public input_event_builder {
public:
    explicit push_event_builder(scene_event_builder& owner) : owner_(owner) {}
    void on_mouse_button(mouse_button_event& e) override;

private:
    scene_event_builder& owner_;
};

class release_event_builder final : public input_event_builder {
public:
    explicit release_event_builder(scene_event_builder& owner) : owner_(owner) {}
    void on_mouse_button(mouse_button_event& e) override;
    void on_mouse_leave(mouse_leave_event& e) override;

private:
    scene_event_builder& owner_;
};

}  // namespace content::ui
