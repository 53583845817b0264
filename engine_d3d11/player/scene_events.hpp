#pragma once
// Pointer input for the scene: the window's input handling pushes drags,
// presses and releases into one queue per event type as messages arrive;
// once per drawn frame the queues are flushed, in the order motion, push,
// release, to the observers registered with each (the interactive
// transformations and their item pickers).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/light_mutex.hpp"
#include "engine/zel/observable.hpp"

namespace zel::inline d3d11::player {

// Pointer movement in window pixels since the previous drag event.
struct motion_event {
    float dx;
    float dy;
};
// Pointer position in window pixels when a button went down.
struct push_event {
    float x;
    float y;
};
// Pointer position in window pixels when the button came up.
struct release_event {
    float x;
    float y;
};

// The registry key of an event type: its fully qualified name, the same
// for producers and observers.
template <class E>
const char* scene_event_name();
template <>
inline const char* scene_event_name<motion_event>() { return "zel::d3d11::player::motion_event"; }
template <>
inline const char* scene_event_name<push_event>() { return "zel::d3d11::player::push_event"; }
template <>
inline const char* scene_event_name<release_event>() { return "zel::d3d11::player::release_event"; }

namespace scene_events {

class event_queue_base {
public:
    virtual ~event_queue_base() = default;
    virtual void flush() = 0;
};

template <class E>
class event_queue final : public event_queue_base {
public:
    event_queue() : lock_(1000) {}

    // From the window procedure: appended under the queue lock.
    void push(const E& event) {
        zel::light_mutex::scoped_lock guard(lock_);
        pending_.push_back(event);
    }

    // Every pending event in arrival order to every observer (the four
    // inline ones first), holding the queue lock; events with no observer
    // are dropped.
    void flush() override {
        zel::light_mutex::scoped_lock guard(lock_);
        for (const E& event : pending_) observable_.notify(event);
        pending_.clear();
    }

    zel::basic_observable<E>& observable() { return observable_; }
    std::size_t pending_count() {
        zel::light_mutex::scoped_lock guard(lock_);
        return pending_.size();
    }

private:
    std::vector<E> pending_;
    zel::basic_observable<E> observable_;
    zel::light_mutex lock_;
};

}  // namespace scene_events

// The three queues under their type names. The names differ only in their
// last component, so the map order is motion, push, release, which
// dispatching relies on.
class scene_event_registry {
public:
    // Throws any_error "light_mutex construction failed" when a lock
    // cannot be made.
    scene_event_registry();
    scene_event_registry(const scene_event_registry&) = delete;
    scene_event_registry& operator=(const scene_event_registry&) = delete;

    // The queue of E; the registry holds one for each of the three types.
    template <class E>
    scene_events::event_queue<E>& queue() {
        return static_cast<scene_events::event_queue<E>&>(*queues_.at(scene_event_name<E>()));
    }
    template <class E>
    void post(const E& event) {
        queue<E>().push(event);
    }

    const std::map<std::string, std::shared_ptr<scene_events::event_queue_base>>& queues() const { return queues_; }

private:
    std::map<std::string, std::shared_ptr<scene_events::event_queue_base>> queues_;
};

// Flushes every queue in map order (motion, push, release); called in each
// draw of a scene sequence, before rendering.
void dispatch_scene_events(scene_event_registry& registry);

}  // namespace zel::d3d11::player
