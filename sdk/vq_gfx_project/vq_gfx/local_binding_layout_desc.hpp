#pragma once
// The local (per shader-record) bindings of a ray-tracing shader.
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/native_data_handle.hpp"
#include "sdk/vq_shared/hashed_name.hpp"

namespace vq_gfx {

struct local_binding_layout_desc {
    std::vector<vq_std::hashed_name> local_buffers;
    vq_std::hashed_name root_constants_name;
    // In 32-bit values; 0: no root constants.
    std::uint32_t root_constant_count = 0;
    // The layout whose binding names these refer to.
    binding_layout_handle layout;
};

}  // namespace vq_gfx
