#pragma once
// Where a resource lives: 1 device memory, 2 upload memory, 3 readback
// memory, 4 device memory, 5 device memory shared across adapters.
#include <cstdint>

namespace zel::graphics {

using resource_memory = std::uint32_t;

// The kinds the engine's own buffers are made in.
namespace memory_kinds {
constexpr resource_memory device = 1;
constexpr resource_memory upload = 2;
}  // namespace memory_kinds

}  // namespace zel::graphics
