#pragma once
// Engine ray-tracing descriptions in their native form.
#include <vector>

#include "engine/zel/graphics/acceleration_structure_build_desc.hpp"
#include "engine/zel/graphics/dispatch_rays_desc.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

// The address of a set's current node (by the set's own AFR state); 0 for
// an empty set, which stands for "none" (no update source, no transform,
// no index buffer).
D3D12_GPU_VIRTUAL_ADDRESS current_node_address(const gpu_address_set& addresses);

// One triangle geometry per engine record, with the addresses of the
// current node.
std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> native_raytracing_geometries(
    const std::vector<raytracing_geometry_desc>& geometries);

// Table sizes are record size + (count - 1) × stride; a table of no
// records has size 0.
D3D12_DISPATCH_RAYS_DESC native_dispatch_rays(const dispatch_rays_desc& desc);

}  // namespace zel::graphics::dx
