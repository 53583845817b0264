#pragma once
// A GPU fence: a counter that queues and the CPU signal and wait for.
#include <cstdint>

#include "engine/zel/graphics/fence_event.hpp"

namespace zel::graphics {

class fence {
public:
    virtual ~fence();
    virtual std::uint64_t completed_value() = 0;
    // The CPU-side signal.
    virtual void signal(std::uint64_t value) = 0;
    // Signals `event` once the fence has reached `value`.
    virtual void set_event_on_completion(std::uint64_t value, fence_event& event) const = 0;
};

}  // namespace zel::graphics
