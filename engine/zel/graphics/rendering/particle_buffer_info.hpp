#pragma once
// What one particle system receives from the shared simulation buffers: its
// views of the particle records, of its dead list with the dead counter, of
// its alive list, and where its indirect draw arguments and alive count lie.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {

// Buffer views keep their range in the view descriptions' fields: an
// unordered-access view has its stride in b, counter offset in c, first
// element in d and element count in e; a shader-resource view its first
// element in a, element count in b and stride in c.
struct particle_buffer_info {
    unordered_view_desc data_uav = empty_unordered_view();
    unordered_view_desc dead_indices_uav = empty_unordered_view();
    unordered_view_desc dead_count_uav = empty_unordered_view();
    unordered_view_desc alive_indices_uav = empty_unordered_view();
    resource_view_desc data_srv = empty_resource_view();
    resource_view_desc alive_indices_srv = empty_resource_view();
    // The four words at this offset are the system's indirect draw of four
    // vertices per alive particle.
    std::int32_t indirect_arguments_offset_in_bytes = -1;
    // The alive counter; with the two words after it, a draw of one vertex
    // per alive particle.
    std::int32_t alive_count_offset_in_bytes = -1;
    native_resource data_buffer;
    native_resource dead_indices_buffer;
    // The dead-indices buffer again, as the dead list's counter resource.
    native_resource dead_counter_buffer;
    native_resource alive_indices_buffer;
    // The alive-indices buffer again, as the alive list's counter resource
    // and the argument buffer of the system's indirect draws.
    native_resource alive_counter_buffer;
};

}  // namespace zel::graphics::rendering
