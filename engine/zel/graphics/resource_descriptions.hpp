#pragma once
// The engine's descriptions of buffers, explicit heaps, clear values, query
// heaps, indirect-argument layouts and tiling, in the numbering of the
// native API so the device passes them through.
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/resource_memory.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics {

// Direct3D 12 resource-state bits, passed to the native API unchanged.
using resource_state = std::uint32_t;

// The states the engine's own buffers start in or move between.
namespace resource_states {
constexpr resource_state vertex_and_constant_buffer = 0x1;
constexpr resource_state index_buffer = 0x2;
constexpr resource_state copy_dest = 0x400;
// What upload memory must start in.
constexpr resource_state generic_read = 0xAC3;
}  // namespace resource_states

struct buffer_desc {
    static constexpr std::uint32_t unordered_access = 1u << 2;

    std::int32_t size = 0;
    std::uint32_t usage_flags = 0;
};

struct resource_heap_desc {
    resource_memory memory = 1;
    std::uint64_t size = 0;
    std::uint64_t alignment = 0;
    std::uint32_t flags = 0;  // native heap flags
    // Made even when explicit heaps are disabled.
    bool always_create = false;
};

// In the layout of the native clear value; DXGI_FORMAT_UNKNOWN means none.
struct resource_clear_value {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    union {
        float color[4];
        struct {
            float depth;
            std::uint8_t stencil;
        } depth_stencil;
    };

    resource_clear_value() : color{0.0f, 0.0f, 0.0f, 0.0f} {}
};

struct query_heap_desc {
    std::int32_t type = 0;  // native query heap type
    std::uint32_t count = 0;
};

// How map treats the nodes: the current node's resource only, or every
// node's resource.
enum map_duration : std::int32_t {
    map_current_node = 0,
    map_every_node = 1,
};
using map_type = std::int32_t;
// The native write-only map type.
constexpr map_type map_write = 2;

struct indirect_argument {
    std::int32_t type = 0;  // native indirect argument type
    std::int32_t root_parameter_index = 0;
    std::int32_t vertex_buffer_slot = 0;
    std::int32_t destination_offset = 0;
    std::int32_t value_count = 0;
    std::int32_t reserved = 0;
};

struct command_signature_desc {
    // The native form takes at most this many arguments.
    static constexpr std::size_t max_arguments = 4;

    std::uint32_t byte_stride = 0;
    std::vector<indirect_argument> arguments;
};

// One subresource's tiles, in the layout of the native tiling record.
struct subresource_tiling {
    std::uint32_t width_in_tiles = 0;
    std::uint16_t height_in_tiles = 0;
    std::uint16_t depth_in_tiles = 0;
    std::uint32_t start_tile = 0;
};

}  // namespace zel::graphics
