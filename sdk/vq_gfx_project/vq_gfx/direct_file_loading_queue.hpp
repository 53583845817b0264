#pragma once
// Streams file data straight into GPU resources, bypassing CPU copies. A
// backend makes one when it can; loaders queue whole files into textures and
// wait for the batch before using them.
#include <cstdint>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"
#include "sdk/vq_std/file_system.hpp"

namespace vq_gfx {

class direct_file_loading_queue {
public:
    virtual ~direct_file_loading_queue() = default;
    // The states loaded resources are left in; loaders create the resources in
    // them and transition afterwards.
    virtual resource_state buffer_state_after_load() const = 0;
    virtual resource_state texture_state_after_load() const = 0;
    // Queues the file's bytes into the texture's subresources from
    // `first_subresource` on.
    virtual void enqueue_direct_texture_load(const vq_std::file_loading_info& file, texture_handle texture,
                                             std::uint32_t first_subresource) = 0;
    // Waits until every queued request has completed, reports a failed one and
    // forgets them.
    virtual void wait_and_clear() = 0;
};

}  // namespace vq_gfx
