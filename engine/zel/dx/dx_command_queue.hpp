#pragma once
// The engine's command queue on Direct3D 12: one native queue per node.
#include <string>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/command_queue.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_command_queue final : public command_queue {
public:
    static constexpr std::int32_t max_lists_per_batch = 32;

    // Creates one queue per node (node mask 1 << i); a named queue's native
    // queues are named after it with the node number from 1 ("main1").
    dx_command_queue(ID3D12Device* device, const afr_state& afr, command_list_type type, std::int32_t priority,
                     bool disable_command_submission, const char* name);
    ~dx_command_queue() override;
    dx_command_queue(const dx_command_queue&) = delete;
    dx_command_queue& operator=(const dx_command_queue&) = delete;

    void execute(std::int32_t list_count, command_list* const* lists) const override;
    void signal(fence& fence, std::uint64_t value, std::int32_t node) const override;
    void wait(const fence& fence, std::uint64_t value, std::int32_t node) const override;
    command_list_type type() override { return static_cast<command_list_type>(m_desc.Type); }
    std::uint64_t timestamp_frequency() override;
    void update_tile_mappings(native_resource resource, std::uint32_t region_count,
                              const D3D12_TILED_RESOURCE_COORDINATE* region_starts,
                              const D3D12_TILE_REGION_SIZE* region_sizes, const native_resource_heap* heap,
                              std::uint32_t range_count, const std::int32_t* range_flags,
                              const std::uint32_t* heap_range_starts, const std::uint32_t* range_tile_counts) override;

    // The native queue of a node (negative: the current node).
    ID3D12CommandQueue* native(std::int32_t node) const;
    // Every node's native queue, index = node.
    const afr_set<void*>& native_set() const { return m_native; }

private:
    const afr_state* m_afr;
    afr_set<void*> m_native;  // owned references
    D3D12_COMMAND_QUEUE_DESC m_desc{};
    bool m_disable_command_submission;
};

}  // namespace zel::graphics::dx
