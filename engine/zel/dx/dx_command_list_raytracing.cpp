// The command list's ray-tracing operations.
#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/native_raytracing_geometries.hpp"
#include "engine/zel/dx/raytracing_pipeline_state_object.hpp"

namespace zel::graphics::dx {

void dx_command_list::set_raytracing_pipeline(const raytracing_pipeline_state_object& state_object) {
    m_native_ptr.cmdlist->SetPipelineState1(state_object.native());
}

void dx_command_list::build_bottom_level_acceleration_structure(const acceleration_structure_build_desc& build) {
    const std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> geometries = native_raytracing_geometries(build.geometries);
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc{};
    desc.DestAccelerationStructureData = current_node_address(build.destination);
    desc.SourceAccelerationStructureData = current_node_address(build.source);
    desc.ScratchAccelerationStructureData = current_node_address(build.scratch);
    desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    desc.Inputs.Flags = static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(build.flags);
    desc.Inputs.NumDescs = static_cast<UINT>(geometries.size());
    desc.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    desc.Inputs.pGeometryDescs = geometries.data();
    m_native_ptr.cmdlist->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

void dx_command_list::dispatch_rays(const dispatch_rays_desc& desc) {
    const D3D12_DISPATCH_RAYS_DESC native = native_dispatch_rays(desc);
    m_native_ptr.cmdlist->DispatchRays(&native);
}

}  // namespace zel::graphics::dx
