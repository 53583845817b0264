#include "engine/zel/dx/native_raytracing_geometries.hpp"

namespace zel::graphics::dx {
namespace {

UINT64 table_size(std::uint64_t record_size, std::uint64_t count, std::uint64_t stride) {
    // With no records, "record size - stride" would wrap to a huge size.
    return count == 0 ? 0 : record_size + (count - 1) * stride;
}

}  // namespace

D3D12_GPU_VIRTUAL_ADDRESS current_node_address(const gpu_address_set& addresses) {
    return addresses.empty() ? 0 : addresses.afr_data();
}

std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> native_raytracing_geometries(
    const std::vector<raytracing_geometry_desc>& geometries) {
    std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> native;
    native.reserve(geometries.size());
    for (const raytracing_geometry_desc& g : geometries) {
        D3D12_RAYTRACING_GEOMETRY_DESC d{};
        d.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
        d.Flags = static_cast<D3D12_RAYTRACING_GEOMETRY_FLAGS>(g.flags);
        d.Triangles.Transform3x4 = current_node_address(g.transform_addresses);
        d.Triangles.IndexFormat = static_cast<DXGI_FORMAT>(g.index_format);
        d.Triangles.VertexFormat = static_cast<DXGI_FORMAT>(g.vertex_format);
        d.Triangles.IndexCount = g.index_count;
        d.Triangles.VertexCount = g.vertex_count;
        d.Triangles.IndexBuffer = current_node_address(g.index_buffer_addresses);
        d.Triangles.VertexBuffer.StartAddress = current_node_address(g.vertex_buffer_addresses);
        d.Triangles.VertexBuffer.StrideInBytes = g.vertex_stride;
        native.push_back(d);
    }
    return native;
}

D3D12_DISPATCH_RAYS_DESC native_dispatch_rays(const dispatch_rays_desc& desc) {
    D3D12_DISPATCH_RAYS_DESC d{};
    d.RayGenerationShaderRecord = {current_node_address(desc.ray_generation_record), desc.record_size};
    d.MissShaderTable = {current_node_address(desc.miss_table),
                         table_size(desc.record_size, desc.miss_count, desc.miss_stride), desc.miss_stride};
    d.HitGroupTable = {current_node_address(desc.hit_group_table),
                       table_size(desc.record_size, desc.hit_group_count, desc.hit_group_stride),
                       desc.hit_group_stride};
    d.Width = desc.width;
    d.Height = desc.height;
    d.Depth = 1;
    return d;
}

}  // namespace zel::graphics::dx
