#pragma once
// How a chain of placed textures reaches the render-target set's heap
// allocator: it asks for room for each texture with a callback that creates
// the texture in the heap at the offset the allocator chooses, and for one
// callback run after every placement is made.
#include <cstdint>
#include <functional>

#include "engine/zel/graphics/resource_heap.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics {

class texture_heap_allocator {
public:
    using placement = std::function<void(resource_heap& heap, std::uint64_t offset)>;

    virtual ~texture_heap_allocator() = default;
    // Reserves the description's allocation size; `place` runs once the heap
    // exists.
    virtual void request_placement(const texture_desc& desc, placement place) = 0;
    // Runs after every placement, in the order of registration.
    virtual void when_placed(std::function<void()> finish) = 0;
};

}  // namespace zel::graphics
