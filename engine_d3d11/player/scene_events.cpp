#include "engine_d3d11/player/scene_events.hpp"

namespace zel::inline d3d11::player {

namespace {

template <class E>
void add_queue(std::map<std::string, std::shared_ptr<scene_events::event_queue_base>>& queues) {
    queues.emplace(scene_event_name<E>(), std::make_shared<scene_events::event_queue<E>>());
}

}  // namespace

scene_event_registry::scene_event_registry() {
    add_queue<motion_event>(queues_);
    add_queue<push_event>(queues_);
    add_queue<release_event>(queues_);
}

void dispatch_scene_events(scene_event_registry& registry) {
    for (const auto& [name, queue] : registry.queues()) queue->flush();
}

}  // namespace zel::d3d11::player
