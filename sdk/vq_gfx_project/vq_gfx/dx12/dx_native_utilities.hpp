#pragma once
// Translations of the abstraction's values into Direct3D 12 and DXGI values
// (and a few back), the barrier translation and its text, copyable
// footprints and the debug names of native objects. Every mapping throws
// std::runtime_error with the check report (empty expression) for a value
// it has no row for; the rest never fail. Stateless, callable from any
// thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_resource_table.hpp"
#include "sdk/vq_gfx_project/vq_gfx/pipeline_barrier.hpp"
#include "sdk/vq_gfx_project/vq_gfx/query_type.hpp"
#include "sdk/vq_gfx_project/vq_gfx/rasterizer_modes.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_format.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_state.hpp"
#include "sdk/vq_gfx_project/vq_gfx/sampler_desc.hpp"

namespace vq_gfx::dx12 {

// The most subresources copyable_footprints lays out.
inline constexpr std::uint32_t max_footprint_subresources = 1024;

struct subresource_footprints {
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layouts[max_footprint_subresources];
    std::uint32_t row_counts[max_footprint_subresources];
    std::uint64_t row_sizes[max_footprint_subresources];
    std::uint64_t total_size;
    std::uint32_t count;
};

D3D12_QUERY_TYPE native_query_type(query_type type);
D3D12_QUERY_HEAP_TYPE native_query_heap_type(query_type type);
// The bytes of one query result: 8 for timestamps, 88 for pipeline
// statistics; "Invalid query heap type" for every other type.
std::uint64_t native_query_result_type_size(D3D12_QUERY_TYPE type);
D3D12_TEXTURE_ADDRESS_MODE native_address_mode(sampler_address_mode mode);
D3D12_HEAP_TYPE native_heap_type(resource_memory memory);
D3D12_RESOURCE_DIMENSION native_dimension(const vq_gfx::texture_dimension& dimension);
D3D12_TEXTURE_LAYOUT native_texture_layout(texture_data_layout layout);
D3D12_FILL_MODE native_fill_mode(rasterizer_fill_mode mode);
D3D12_CULL_MODE native_cull_mode(rasterizer_cull_mode mode);
D3D12_COMPARISON_FUNC native_depth_function(depth_comparison_function function);
// Factors and operations of a render-target blend description; values
// without a row give D3D12_BLEND_ZERO and D3D12_BLEND_OP_ADD.
D3D12_BLEND native_blend_factor(std::uint32_t factor);
D3D12_BLEND_OP native_blend_op(std::uint32_t operation);

// The native format, or none for a format this backend cannot use.
std::optional<DXGI_FORMAT> try_native_format(const resource_format& format);
// "Resource format not supported!" for a format without a native one.
DXGI_FORMAT native_format(const resource_format& format);
// The inverse: where two abstract formats share a native one, the
// four-channel one (R16G16B16A16 family), the RGBA one (BC1) and
// b8g8r8a8_unorm for B8G8R8X8_UNORM. "Resource format not supported!" for
// every other native format, DXGI_FORMAT_B8G8R8A8_UNORM included.
resource_format abstraction_format(DXGI_FORMAT format);

D3D12_RESOURCE_STATES native_resource_state(resource_state state);
// A transition barrier of one subresource (or all of them).
D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, UINT subresource, D3D12_RESOURCE_STATES before,
                                  D3D12_RESOURCE_STATES after);
// "COMMON|PRESENT" for 0, "GENERIC_READ" for exactly that state, else the
// labels of the set bits joined by "|".
std::string native_state_text(D3D12_RESOURCE_STATES state);

// Appends the native barriers of the abstract ones to `out`, texture
// barriers first, then buffer and unordered-access barriers; returns how
// many it appended. `queue_kind` is the kind of the queue that records
// them. Every texture range is checked before anything is written: a range
// with exactly one count all_subresources, or one that leaves the texture's
// subresources, throws.
std::uint32_t native_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                              const texture_barrier* texture_barriers, std::uint64_t buffer_barrier_count,
                              const buffer_barrier* buffer_barriers, std::uint64_t unordered_access_barrier_count,
                              const std::uint64_t* unordered_access_barriers, std::uint32_t queue_kind,
                              std::vector<D3D12_RESOURCE_BARRIER>& out);
// The same into an array of `capacity` records (at least the worst case
// below); throws rather than write past it.
std::uint32_t native_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                              const texture_barrier* texture_barriers, std::uint64_t buffer_barrier_count,
                              const buffer_barrier* buffer_barriers, std::uint64_t unordered_access_barrier_count,
                              const std::uint64_t* unordered_access_barriers, std::uint32_t queue_kind,
                              D3D12_RESOURCE_BARRIER* out, std::uint64_t capacity);
// The most native barriers the translation writes: one per buffer and
// unordered-access barrier, one per whole texture, mips x layers per
// texture range.
std::uint64_t native_barrier_worst_case(std::uint64_t texture_barrier_count, const texture_barrier* texture_barriers,
                                        std::uint64_t buffer_barrier_count,
                                        std::uint64_t unordered_access_barrier_count);

// The barriers a universal queue records for the texture and buffer
// barriers, one block per native barrier ("<name> (<subresource>):\n  <before>
// -> <after>\n"; "<name>: UAV -> UAV\n"). A resource without a name prints
// its native pointer in decimal. The name arrays hold one name per barrier
// of their kind and may be null.
std::string describe_native_barriers(const dx_resource_table& resources, std::uint64_t texture_barrier_count,
                                     const texture_barrier* texture_barriers, const std::string* texture_names,
                                     std::uint64_t buffer_barrier_count, const buffer_barrier* buffer_barriers,
                                     const std::string* buffer_names);

// Footprints of every subresource from 0 at base offset 0, row pitches
// rounded up to 256. A description of more than max_footprint_subresources
// subresources throws rather than overrun the record.
subresource_footprints copyable_footprints(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc);

// The object's debug name, cut to 127 characters.
void set_native_name(ID3D12Object* object, const char* name);
// The debug name in UTF-8; "<unknown>" for an object without one.
std::string native_name(ID3D12Object* object);

}  // namespace vq_gfx::dx12
