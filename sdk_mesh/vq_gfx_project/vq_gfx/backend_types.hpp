#pragma once
// The enumerations and small records that cross the backend and
// command-buffer interfaces. Their values are part of the contract: files,
// tools and the native mappings rely on them.
#include <cstdint>

#include "sdk_mesh/vq_gfx_project/vq_gfx/native_data_handle.hpp"

namespace vq_gfx {
inline namespace mesh {

enum class shader_type : std::int32_t {
    vertex = 0,
    hull = 1,
    domain = 2,
    geometry = 3,
    pixel = 4,
    compute = 5,
    mesh = 6,
    amplification = 7,
};

enum class queue_type : std::int32_t { universal = 0, compute = 1, copy = 2 };

enum class resource_memory : std::int32_t { device_local = 0, readback = 1, upload = 2, cross_adapter_shared = 3 };

enum class query_type : std::int32_t { timestamp = 0, pipeline_statistics = 1, occlusion = 2 };

enum class texture_dimension : std::int32_t { one_dimensional = 0, two_dimensional = 1, three_dimensional = 2 };
// How a texture's texels lie in memory: chosen by the driver, or row by row.
enum class texture_data_layout : std::int32_t { driver_chosen = 0, row_major = 1 };

enum class buffer_state : std::int32_t {
    undefined = 0,
    common,
    vertex_and_constant_buffer,
    index_buffer,
    unordered_access,
    graphics_resource,
    compute_resource,
    shader_resource,
    indirect_argument,
    copy_destination,
    copy_source,
    fill_destination,
    generic_read,
};

enum class texture_state : std::int32_t {
    undefined = 0,
    common,
    render_target,
    unordered_access,
    render_target_and_unordered_access,
    depth_write,
    depth_read,
    graphics_resource,
    compute_resource,
    shader_resource,
    copy_destination,
    copy_source,
    resolve_destination,
    resolve_source,
    depth_read_and_ps_resource,
    present,
    shading_rate_resource,
};

// Barriers name the resource by its handle value and the two states.
struct texture_barrier {
    std::uint64_t texture = ~0ull;
    texture_state before = texture_state::undefined;
    texture_state after = texture_state::undefined;
};

struct buffer_barrier {
    std::uint64_t buffer = ~0ull;
    buffer_state before = buffer_state::undefined;
    buffer_state after = buffer_state::undefined;
};

static_assert(sizeof(texture_barrier) == 16 && sizeof(buffer_barrier) == 16);

struct viewport {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float min_depth = 0;
    float max_depth = 1;
};

struct scissor_rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

}  // namespace mesh
}  // namespace vq_gfx
