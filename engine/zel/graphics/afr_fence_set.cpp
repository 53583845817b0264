#include "engine/zel/graphics/afr_fence_set.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

afr_fence_set::afr_fence_set(device& device) : afr_fence_set(device, device.main_command_queue(), -1) {}

afr_fence_set::afr_fence_set(device& device, command_queue& queue, std::int32_t node)
    : afr_(&device.afr()), queue_(&queue), node_(node) {
    for (std::int32_t i = 0; i < afr_->node_count; ++i) {
        fences_[i] = device.create_fence(0, 0);
        events_[i] = device.create_fence_event(true);
    }
}

afr_fence_set::~afr_fence_set() {
    for (auto& e : events_) e.reset();
    for (auto& f : fences_) f.reset();
}

std::uint64_t afr_fence_set::signal() { return signal(*queue_, node_); }

std::uint64_t afr_fence_set::signal(command_queue& queue, std::int32_t node) {
    const auto current = static_cast<std::size_t>(afr_->current_node);
    const std::uint64_t value = ++values_[current];
    queue.signal(*fences_[current], value, node);
    return value;
}

void afr_fence_set::wait(std::uint64_t value, fence_event& event) {
    fence& f = current_fence();
    if (value <= f.completed_value()) return;
    f.set_event_on_completion(value, event);
    event.wait();
    event.reset();
}

}  // namespace zel::graphics
