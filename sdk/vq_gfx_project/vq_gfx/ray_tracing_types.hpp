#pragma once
// The records of ray tracing that pass through the backend and command
// buffer interfaces: acceleration-structure inputs and instances, shader
// tables and shader identifiers.
#include <array>
#include <cstdint>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx {

// Build flags of acceleration structures.
namespace acceleration_structure_build {
inline constexpr std::uint32_t allow_update = 1;
inline constexpr std::uint32_t allow_compaction = 2;
inline constexpr std::uint32_t prefer_fast_trace = 4;
inline constexpr std::uint32_t prefer_fast_build = 8;
inline constexpr std::uint32_t minimize_memory = 16;
inline constexpr std::uint32_t perform_update = 32;
}  // namespace acceleration_structure_build

enum class acceleration_structure_copy_mode : std::uint32_t { clone = 0, compact = 1, serialize = 2, deserialize = 3 };

// One triangle geometry of a bottom-level acceleration structure.
struct bottom_level_geometry_desc {
    buffer_handle index_buffer;
    std::uint64_t index_offset = 0;
    resource_format index_format = resource_format::undefined;
    buffer_handle vertex_buffer;
    std::uint64_t vertex_offset = 0;
    resource_format vertex_format = resource_format::undefined;
    std::uint32_t vertex_stride = 0;
    std::uint32_t triangle_count = 0;
    std::uint32_t vertex_count = 0;
};

// A top-level instance written from the CPU.
struct acceleration_structure_instance {
    // The bottom-level structure (its storage buffer); -1 abandons the write.
    std::uint64_t bottom_level = no_handle;
    // Added to the structure's address.
    std::uint64_t offset = 0;
    // Row-major 4x4 floats whose first three rows are the transform; null for
    // the identity.
    const float* transform = nullptr;
    std::uint8_t mask = 0xFF;
    // Low 24 bits used.
    std::uint32_t hit_group_contribution = 0;
    // Low 24 bits used.
    std::uint32_t instance_id = 0;
};

struct shader_table_range {
    // -1: none (not allowed for the ray-generation table).
    std::uint64_t buffer = no_handle;
    std::uint64_t offset = 0;
    std::uint64_t stride = 0;
    std::uint64_t size = 0;
};

struct dispatch_rays_description {
    shader_table_range ray_generation;
    shader_table_range miss;
    shader_table_range hit_group;
    shader_table_range callable;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
};

struct shader_identifier_data {
    std::uint32_t size = 0;
    std::array<std::uint8_t, 32> bytes{};
};

}  // namespace vq_gfx
