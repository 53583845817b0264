#pragma once
// A state transition of one subresource, or of all of them, as passes
// build them for their barrier lists.
#include <cstdint>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"

namespace zel::graphics {

constexpr std::uint32_t all_subresources = 0xFFFFFFFF;

inline resource_barrier transition_barrier(const native_resource& resource, resource_state before,
                                           resource_state after, std::uint32_t subresource = all_subresources) {
    resource_barrier barrier;
    barrier.resource = resource;
    barrier.subresource = subresource;
    barrier.state_before = before;
    barrier.state_after = after;
    return barrier;
}

}  // namespace zel::graphics
