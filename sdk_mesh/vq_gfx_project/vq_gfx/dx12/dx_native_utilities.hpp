#pragma once
// Every abstract value and description of this SDK build translated into
// its Direct3D 12 counterpart, so the backend, command buffers and binding
// code never switch on abstract values themselves. A value without a row
// throws std::runtime_error with the check report; blend factors and
// operations fall back instead. Stateless, callable from any thread.
#include <cstdint>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_shared/sampler_desc.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/backend_types.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/pipeline_state_desc.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_desc.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_format.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {

// Subresources one footprint table holds, and vertex-buffer slots one input
// layout holds.
inline constexpr std::uint32_t max_footprints = 1024;
inline constexpr std::uint32_t max_vertex_buffer_layouts = 6;

// A plain value (about 45 KB) returned by copy.
struct footprint_table {
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprints[max_footprints];
    std::uint32_t row_counts[max_footprints];
    std::uint64_t row_sizes[max_footprints];
    std::uint64_t total_size;
    std::uint32_t count;
};

struct native_input_layout_desc {
    std::vector<D3D12_INPUT_ELEMENT_DESC> elements;
    // One stride per vertex-buffer layout, in slot order.
    std::uint32_t strides[max_vertex_buffer_layouts];
    std::uint32_t stride_count;
};

D3D12_QUERY_TYPE native_query_type(query_type type);
// 8 for timestamps, 88 for pipeline statistics; every other type, occlusion
// included, throws "Invalid query heap type".
std::uint64_t native_query_result_type_size(D3D12_QUERY_TYPE type);
D3D12_TEXTURE_ADDRESS_MODE native_address_mode(sampler_address_mode mode);
D3D12_HEAP_TYPE native_heap_type(resource_memory memory);
D3D12_RESOURCE_STATES native_texture_state(texture_state state);
D3D12_RESOURCE_STATES native_buffer_state(buffer_state state);
// "Resource format not supported!" for a format without a native one.
DXGI_FORMAT native_format(const resource_format& format);
// The inverse: where several abstract formats share a native one, the
// four-channel (R16G16B16A16) and the alpha (BC1) one; B8G8R8X8_UNORM gives
// b8g8r8a8_unorm. Every other native format throws.
resource_format abstraction_format(DXGI_FORMAT format);
D3D12_FILL_MODE native_fill_mode(rasterizer_fill_mode mode);
D3D12_CULL_MODE native_cull_mode(rasterizer_cull_mode mode);
D3D12_COMPARISON_FUNC native_depth_function(depth_comparison_function function);
D3D12_RESOURCE_DIMENSION native_dimension(const texture_dimension& dimension);
D3D12_TEXTURE_LAYOUT native_texture_layout(texture_data_layout layout);
// ZERO and ADD for values without a row.
D3D12_BLEND native_blend(blend_factor factor);
D3D12_BLEND_OP native_blend_op(blend_operation operation);

D3D12_RASTERIZER_DESC native_rasterizer_desc(const rasterizer_state& state);
// The stencil members are left as `out` holds them.
void native_depth_stencil_desc(const depth_stencil_state& state, D3D12_DEPTH_STENCIL_DESC& out);
D3D12_DEPTH_STENCIL_DESC native_depth_stencil_desc(const depth_stencil_state& state);
D3D12_BLEND_DESC native_blend_desc(const blend_state& state);
// The elements keep pointers to the attributes' semantic names. A
// "TEXCOORD" attribute is numbered among the "TEXCOORD"s of its own layout.
// More than max_vertex_buffer_layouts layouts throw.
native_input_layout_desc native_input_layout(const vertex_input_desc& desc);
D3D12_RESOURCE_DESC native_resource_desc(const texture_desc& desc);

// The footprints of every subresource from 0 at base offset 0, row pitches
// raised to multiples of 256. More than max_footprints subresources throw
// rather than overrun the table.
footprint_table copyable_footprints(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc);

// Gives the object a debug name, cut to 127 UTF-16 units.
void set_debug_name(ID3D12Object* object, const char* name);

}  // namespace mesh
}  // namespace vq_gfx::dx12
