#pragma once
// Submits recorded command lists to the GPU and orders work with fences.
// A queue owns one native queue per GPU node; a negative node means the
// current one.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/command_list_type.hpp"
#include "engine/zel/graphics/fence.hpp"

struct D3D12_TILED_RESOURCE_COORDINATE;
struct D3D12_TILE_REGION_SIZE;

namespace zel::graphics {

class command_list;

class command_queue {
public:
    virtual ~command_queue();
    // Runs the lists in order on the node of the first one; null entries are
    // skipped. At most 32 lists per call.
    virtual void execute(std::int32_t list_count, command_list* const* lists) const = 0;
    virtual void signal(fence& fence, std::uint64_t value, std::int32_t node) const = 0;
    virtual void wait(const fence& fence, std::uint64_t value, std::int32_t node) const = 0;
    virtual command_list_type type() = 0;
    virtual std::uint64_t timestamp_frequency() = 0;
    // Range flags keep the native numbering.
    virtual void update_tile_mappings(native_resource resource, std::uint32_t region_count,
                                      const D3D12_TILED_RESOURCE_COORDINATE* region_starts,
                                      const D3D12_TILE_REGION_SIZE* region_sizes, const native_resource_heap* heap,
                                      std::uint32_t range_count, const std::int32_t* range_flags,
                                      const std::uint32_t* heap_range_starts,
                                      const std::uint32_t* range_tile_counts) = 0;
};

}  // namespace zel::graphics
