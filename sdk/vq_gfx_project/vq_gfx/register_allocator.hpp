#pragma once
// Hands out registers, spaces and Vulkan binding numbers to bindings whose
// declarations are generated. Registers count per HLSL register class and
// restart in every new space; Vulkan binding numbers run on across classes
// and spaces.
#include <cstdint>

#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc.hpp"

namespace vq_gfx {

struct register_allocator {
    std::int32_t next_vulkan_binding = 0;
    std::int32_t space = 0;
    std::int32_t next_b = 0;
    std::int32_t next_t = 0;
    std::int32_t next_u = 0;
    std::int32_t next_s = 0;
    // 0 or more: open a new space before the next assignment; -1: none pending.
    std::int32_t pending_new_space = -1;

    // The next assignment opens a new space.
    void request_new_space() { pending_new_space = 0; }

    // Gives `declaration` the next register of its class, the current space
    // and the next Vulkan binding. A type without a register class (none, or
    // outside the enumeration) throws std::runtime_error and changes nothing.
    void assign(binding_declaration& declaration);
};

}  // namespace vq_gfx
