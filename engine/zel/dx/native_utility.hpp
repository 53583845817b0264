#pragma once
// Conversions of the engine's state and view descriptions to Direct3D 12
// structures, and the native helpers of the upload and readback paths.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/resource_memory.hpp"
#include "engine/zel/graphics/root_signature_description.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"
#include "engine/zel/graphics/subresource_data.hpp"
#include "engine/zel/graphics/texture_desc.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

// 1, 4 and 5 are device memory, 2 upload and 3 readback memory; any other
// value throws dx_error "Invalid resource memory type".
D3D12_HEAP_TYPE native_heap_type(resource_memory memory);

// Unknown fill or cull modes throw dx_error "Unknown fill mode." or
// "Unknown cull mode.".
D3D12_RASTERIZER_DESC native_rasterizer_desc(const rasterizer_desc& desc);
D3D12_BLEND_DESC native_blend_desc(const blend_desc& desc);
D3D12_DEPTH_STENCIL_DESC native_depth_stencil_desc(const depth_stencil_desc& desc);
// A sampler without LOD range samples mip 0 only.
D3D12_SAMPLER_DESC native_sampler_desc(const sampler_desc& desc);

// Dimensions the view kind has no native form for give only the format.
D3D12_RENDER_TARGET_VIEW_DESC native_render_target_view_desc(const render_target_view_desc& desc);
D3D12_DEPTH_STENCIL_VIEW_DESC native_depth_stencil_view_desc(const depth_stencil_view_desc& desc);
D3D12_SHADER_RESOURCE_VIEW_DESC native_shader_resource_view_desc(const resource_view_desc& desc);
D3D12_UNORDERED_ACCESS_VIEW_DESC native_unordered_access_view_desc(const unordered_view_desc& desc);

// Resource descriptions: a buffer is a row-major byte array; a texture is
// 3-D when its depth is above 0.
D3D12_RESOURCE_DESC native_buffer_desc(const buffer_desc& desc);
D3D12_RESOURCE_DESC native_texture_desc(const texture_desc& desc);
D3D12_CLEAR_VALUE native_clear_value(const resource_clear_value& value);

// A root signature description in native form. The ranges of every table
// live in `ranges`, which the parameters point into, so the record must
// not be copied while it is used.
struct native_root_signature_desc {
    std::vector<D3D12_ROOT_PARAMETER> parameters;
    std::vector<D3D12_DESCRIPTOR_RANGE> ranges;
    D3D12_ROOT_SIGNATURE_DESC desc{};

    native_root_signature_desc() = default;
    native_root_signature_desc(const native_root_signature_desc&) = delete;
    native_root_signature_desc& operator=(const native_root_signature_desc&) = delete;
};
// Fills `out` from the engine description; the ray-tracing flag is left
// out of the native flags.
void to_native_root_signature(const root_signature_description& desc, native_root_signature_desc& out);

// The native indirect arguments of a command signature; more than
// command_signature_desc::max_arguments throws dx_error.
std::vector<D3D12_INDIRECT_ARGUMENT_DESC> native_indirect_arguments(const command_signature_desc& desc);

// Blocks until the fence reaches the value; returns at once, creating no
// event, when it already has.
void wait_for_fence(ID3D12Fence* fence, std::uint64_t fence_value);

// The copyable footprints of a resource's subresources, as the footprint
// copy laid the data out.
struct subresource_data_info {
    static constexpr std::uint32_t max_subresources = 1024;

    std::array<D3D12_PLACED_SUBRESOURCE_FOOTPRINT, max_subresources> footprints{};
    std::array<std::uint32_t, max_subresources> row_counts{};
    std::array<std::uint64_t, max_subresources> row_sizes{};
    std::uint64_t total_size = 0;
    std::uint32_t subresource_count = 0;
};

// Copies one source record per subresource (mip levels of array slice 0,
// then of slice 1, ...) to `mapped` by the resource's copyable footprints.
// Throws dx_error when the resource has more subresources than the record
// holds.
void copy_subresources_by_footprint(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc,
                                    const subresource_data* source, std::uint8_t* mapped,
                                    subresource_data_info& info);

// Maps the CPU-visible resource, copies the data by footprints and unmaps.
subresource_data_info cpu_copy_texture_data_to_resource(ID3D12Device* device, ID3D12Resource* dest,
                                                        const D3D12_RESOURCE_DESC& desc,
                                                        const subresource_data* source);

}  // namespace zel::graphics::dx
