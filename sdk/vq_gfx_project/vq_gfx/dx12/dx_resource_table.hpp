#pragma once
// The backend's table of buffers and textures: a buffer or texture handle is
// an index into it, and a destroyed entry keeps its slot with no resource.
#include <cstdint>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

struct dx_resource {
    vq_platform::com_ptr<ID3D12Resource> native;
    D3D12_GPU_VIRTUAL_ADDRESS gpu_address = 0;
};

using dx_resource_table = std::vector<dx_resource>;

// The live resource at `index`; throws the check report "Invalid resource
// handle" for an index outside the table or a destroyed slot.
ID3D12Resource* resource_at(const dx_resource_table& resources, std::uint64_t index);

}  // namespace vq_gfx::dx12
