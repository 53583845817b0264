#pragma once
// The record that carries resource-state transitions into a command buffer,
// and its text dump for debugging.
#include <cstdint>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"

namespace vq_gfx {

class command_queue;

inline constexpr std::uint32_t all_subresources = 0xFFFFFFFFu;

struct texture_barrier {
    texture_handle texture;
    resource_state before = resource_state::none;
    resource_state after = resource_state::none;
    // Both counts all_subresources: the whole texture; otherwise both are
    // real counts.
    std::uint32_t first_mip = 0;
    std::uint32_t mip_count = all_subresources;
    std::uint32_t first_layer = 0;
    std::uint32_t layer_count = all_subresources;
    // The texture's total mip count.
    std::uint32_t total_mips = 0;
    // A hand-over between queues of different kinds (see
    // backend::needs_ownership_transition).
    bool ownership_transition = false;
    command_queue* source_queue = nullptr;
    command_queue* destination_queue = nullptr;
};

struct buffer_barrier {
    buffer_handle buffer;
    resource_state before = resource_state::none;
    resource_state after = resource_state::none;
    bool ownership_transition = false;
    command_queue* source_queue = nullptr;
    command_queue* destination_queue = nullptr;
};

struct pipeline_barrier {
    std::uint64_t texture_barrier_count = 0;
    const texture_barrier* texture_barriers = nullptr;
    std::uint64_t buffer_barrier_count = 0;
    const buffer_barrier* buffer_barriers = nullptr;
    // Unordered-access barriers: resource handles.
    std::uint64_t unordered_access_barrier_count = 0;
    const std::uint64_t* unordered_access_barriers = nullptr;
};

// "Texture barriers:\n", then per texture barrier " <name>:\n    <before> ->
// <after>\n" (with "\n    Ownership transition barrier" before the final line
// feed of a hand-over), then the same under "Buffer barriers:\n". A resource
// without a name array prints its handle in decimal. Unordered-access
// barriers are not listed. A name array has one name per barrier of its kind.
std::string pipeline_barrier_text(const pipeline_barrier& barrier, const std::string* texture_names,
                                  const std::string* buffer_names);

}  // namespace vq_gfx
