#pragma once
// One named binding set of a binding layout made concrete: descriptor space
// for the set's tables in the backend's shader-visible heaps and the set's
// root descriptors. An update writes every table slot from a
// binding_set_contents (views come from the descriptor cache and are copied
// into the slots) and rebuilds the root arguments a command buffer applies.
//
// Ring mode reserves each table once at the same offset of every ring of
// its heap and moves to the next ring with every update, so rings that
// frames in flight still read stay intact. Static mode takes new
// descriptors from the heap's static region with every update and never
// gives them back. Updates of different sets may run on different threads
// (their scratch lists are per thread); one set is updated by one thread at
// a time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/binding_point.hpp"
#include "sdk/vq_gfx_project/vq_gfx/binding_set_contents.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_descriptor_heap.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_resource_table.hpp"

namespace vq_gfx::dx12 {

// What an update produced: root arguments in the order root constant-buffer
// views, root shader-resource views, root unordered-access views, tables,
// then the sampler table.
struct dx_root_arguments {
    struct argument {
        std::uint32_t root_index = 0;
        // A GPU address for root views, a GPU descriptor handle for tables.
        std::uint64_t value = 0;
    };
    std::vector<argument> arguments;
    // Ends of the CBV, SRV and UAV groups in `arguments`.
    std::uint32_t cbv_end = 0;
    std::uint32_t srv_end = 0;
    std::uint32_t uav_end = 0;
    // The binding point each root view was bound through, in the same order.
    std::vector<binding_point> points;

    dx_root_arguments() {
        arguments.reserve(8);
        points.reserve(8);
    }
    void clear() {
        arguments.clear();
        points.clear();
        cbv_end = srv_end = uav_end = 0;
    }
};

struct dx_binding_table_record {
    const dx_descriptor_table_desc* desc = nullptr;
    std::uint32_t root_index = 0;
    // Ring mode: one handle pair per ring, the ring written last and the
    // number of rings. Static mode: the handles of the last update in
    // element 0.
    std::array<D3D12_CPU_DESCRIPTOR_HANDLE, dx_descriptor_heap::max_frames> cpu{};
    std::array<D3D12_GPU_DESCRIPTOR_HANDLE, dx_descriptor_heap::max_frames> gpu{};
    std::uint32_t current_ring = 0;
    std::uint32_t ring_count = 0;
    // Descriptors the last update wrote.
    std::uint32_t written = 0;
};

struct dx_binding_set {
    const dx_binding_layout* layout = nullptr;
    std::string name;
    bool static_mode = false;
    std::vector<dx_binding_table_record> tables;
    bool has_sampler_table = false;
    dx_binding_table_record sampler_table;
    std::vector<const dx_root_argument_desc*> root_cbvs;
    std::vector<const dx_root_argument_desc*> root_srvs;
    std::vector<const dx_root_argument_desc*> root_uavs;
};

// Throws the check report "Binding set '<name>' does not exist in the given
// binding layout!" for a name the layout lacks, "Not supported!" for a root
// descriptor of another register kind, and the heap's report when a ring
// has no room for a table.
dx_binding_set create_dx_binding_set(const std::string& name, const dx_binding_layout& layout,
                                     dx_descriptor_heap& resource_heap, dx_descriptor_heap& sampler_heap,
                                     bool static_mode);

// Fills every table and rebuilds `arguments`. Throws the check report
// "Required resource '<point>' not available in the binding set '<set>'!"
// for a slot nothing fills without null descriptors, "Unbound samplers not
// supported" for an unfilled sampler slot with them, and refuses (naming
// the slot) an all-elements binding whose elements do not fit the table's
// room: one descriptor per slot in ring mode, the rest of the static region
// in static mode.
void update(dx_root_arguments& arguments, const dx_resource_table& resources, const binding_set_contents& contents,
            dx_binding_set& set, dx_descriptor_heap& resource_heap, dx_descriptor_heap& sampler_heap,
            dx_descriptor_cache& cache);

// Sets the root arguments on a list, with the compute or the graphics
// calls: root views at their address plus their entry of `offsets` (one per
// root view; null for none), then the tables.
void apply(const dx_root_arguments& arguments, ID3D12GraphicsCommandList* list, const std::uint64_t* offsets,
           bool compute);
inline void apply_graphics(const dx_root_arguments& arguments, ID3D12GraphicsCommandList* list,
                           const std::uint64_t* offsets) {
    apply(arguments, list, offsets, false);
}

}  // namespace vq_gfx::dx12
