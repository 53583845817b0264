#pragma once
// The stand-in's Direct3D 12 objects.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/d3d12/d3d12.hpp"

namespace platform::d3d12 {

// How one format is laid out in memory: blocks of block_width x
// block_height texels of block_bytes each (1 x 1 for plain formats). Zero
// bytes: a format with no memory layout of its own (unknown, video).
struct format_layout {
    UINT block_width = 1;
    UINT block_height = 1;
    UINT block_bytes = 0;
    // R1_UNORM packs eight texels into one byte.
    UINT texels_per_byte = 1;
};
format_layout layout_of(DXGI_FORMAT format);

// The copyable footprints of a description: the platform's row pitch and
// placement alignments; returns false for a description it cannot lay out.
bool copyable_footprints(const D3D12_RESOURCE_DESC& desc, UINT first, UINT count, UINT64 base_offset,
                         D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts, UINT64* row_sizes,
                         UINT64* total_bytes);

class standin_resource final : public com::ref_counted<ID3D12Resource> {
public:
    standin_resource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc, UINT64 size,
                     D3D12_GPU_VIRTUAL_ADDRESS address);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Map(UINT subresource, const D3D12_RANGE* read_range, void** data) override;
    void Unmap(UINT subresource, const D3D12_RANGE* written_range) override;
    D3D12_RESOURCE_DESC GetDesc() override { return desc_; }
    D3D12_GPU_VIRTUAL_ADDRESS GetGPUVirtualAddress() override { return address_; }

    int map_count() const { return map_count_; }

private:
    D3D12_HEAP_PROPERTIES heap_;
    D3D12_RESOURCE_DESC desc_;
    UINT64 size_;
    D3D12_GPU_VIRTUAL_ADDRESS address_;
    // Allocated on first map, so a large resource nobody maps costs nothing.
    std::unique_ptr<std::byte[]> bytes_;
    int map_count_ = 0;
};

class standin_fence final : public com::ref_counted<ID3D12Fence> {
public:
    explicit standin_fence(UINT64 initial_value);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    UINT64 GetCompletedValue() override;
    HRESULT SetEventOnCompletion(UINT64 value, HANDLE event) override;
    HRESULT Signal(UINT64 value) override;

private:
    struct waiter {
        UINT64 value;
        HANDLE event;
    };
    std::mutex lock_;
    std::condition_variable reached_;
    UINT64 completed_;
    std::vector<waiter> waiters_;
};

class standin_device final : public com::ref_counted<ID3D12Device5> {
public:
    explicit standin_device(adapter_description adapter);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    UINT GetNodeCount() override;
    HRESULT CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) override;
    HRESULT CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap_properties, D3D12_HEAP_FLAGS heap_flags,
                                    const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initial_state,
                                    const D3D12_CLEAR_VALUE* clear_value, REFIID riid, void** resource) override;
    HRESULT CreateFence(UINT64 initial_value, D3D12_FENCE_FLAGS flags, REFIID riid, void** fence) override;
    void GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT first_subresource, UINT subresource_count,
                               UINT64 base_offset, D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts,
                               UINT64* row_sizes, UINT64* total_bytes) override;

private:
    adapter_description adapter_;
    D3D12_GPU_VIRTUAL_ADDRESS next_address_ = 0x10000;
};

}  // namespace platform::d3d12
