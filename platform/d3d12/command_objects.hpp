#pragma once
// The stand-in's command allocators, graphics command lists and queues.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace platform::d3d12 {

// Lets every queue run what a fence signal has unblocked.
void wake_waiting_queues();

class standin_command_allocator final : public object<ID3D12CommandAllocator> {
public:
    explicit standin_command_allocator(D3D12_COMMAND_LIST_TYPE type) : type_(type) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Reset() override;

    D3D12_COMMAND_LIST_TYPE type() const { return type_; }
    // Submissions recorded with the allocator and not yet run.
    std::atomic<int> queued{0};
    // A list is recording into the allocator.
    std::atomic<bool> recording{false};

private:
    D3D12_COMMAND_LIST_TYPE type_;
};

// One recorded command, run by the queue.
using recorded_command = std::function<void()>;

class standin_command_list final : public object<ID3D12GraphicsCommandList6> {
public:
    standin_command_list(UINT node_mask, D3D12_COMMAND_LIST_TYPE type, standin_command_allocator* allocator,
                         ID3D12PipelineState* initial_state);
    ~standin_command_list() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    D3D12_COMMAND_LIST_TYPE GetType() override { return type_; }
    HRESULT Close() override;
    HRESULT Reset(ID3D12CommandAllocator* allocator, ID3D12PipelineState* initial_state) override;
    void DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex, UINT start_instance) override;
    void DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index, INT base_vertex,
                              UINT start_instance) override;
    void Dispatch(UINT x, UINT y, UINT z) override;
    void CopyBufferRegion(ID3D12Resource* destination, UINT64 destination_offset, ID3D12Resource* source,
                          UINT64 source_offset, UINT64 byte_count) override;
    void CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* destination, UINT x, UINT y, UINT z,
                           const D3D12_TEXTURE_COPY_LOCATION* source, const D3D12_BOX* source_box) override;
    void CopyResource(ID3D12Resource* destination, ID3D12Resource* source) override;
    void ResolveSubresource(ID3D12Resource* destination, UINT destination_subresource, ID3D12Resource* source,
                            UINT source_subresource, DXGI_FORMAT format) override;
    void IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY topology) override;
    void RSSetViewports(UINT count, const D3D12_VIEWPORT* viewports) override;
    void RSSetScissorRects(UINT count, const D3D12_RECT* rectangles) override;
    void OMSetBlendFactor(const FLOAT factor[4]) override;
    void OMSetStencilRef(UINT reference) override;
    void SetPipelineState(ID3D12PipelineState* state) override;
    void ResourceBarrier(UINT count, const D3D12_RESOURCE_BARRIER* barriers) override;
    void ExecuteBundle(ID3D12GraphicsCommandList* bundle) override;
    void SetDescriptorHeaps(UINT count, ID3D12DescriptorHeap* const* heaps) override;
    void SetComputeRootSignature(ID3D12RootSignature* signature) override;
    void SetGraphicsRootSignature(ID3D12RootSignature* signature) override;
    void SetComputeRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) override;
    void SetGraphicsRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) override;
    void SetComputeRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset) override;
    void SetGraphicsRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset) override;
    void SetComputeRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void SetGraphicsRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void SetComputeRootShaderResourceView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void SetGraphicsRootShaderResourceView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void SetComputeRootUnorderedAccessView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void SetGraphicsRootUnorderedAccessView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* view) override;
    void IASetVertexBuffers(UINT start_slot, UINT count, const D3D12_VERTEX_BUFFER_VIEW* views) override;
    void SOSetTargets(UINT start_slot, UINT count, const D3D12_STREAM_OUTPUT_BUFFER_VIEW* views) override;
    void OMSetRenderTargets(UINT count, const D3D12_CPU_DESCRIPTOR_HANDLE* targets, BOOL single_range,
                            const D3D12_CPU_DESCRIPTOR_HANDLE* depth_stencil) override;
    void ClearDepthStencilView(D3D12_CPU_DESCRIPTOR_HANDLE view, D3D12_CLEAR_FLAGS flags, FLOAT depth, UINT8 stencil,
                               UINT rect_count, const D3D12_RECT* rects) override;
    void ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE view, const FLOAT colour[4], UINT rect_count,
                               const D3D12_RECT* rects) override;
    void ClearUnorderedAccessViewUint(D3D12_GPU_DESCRIPTOR_HANDLE visible, D3D12_CPU_DESCRIPTOR_HANDLE cpu,
                                      ID3D12Resource* resource, const UINT values[4], UINT rect_count,
                                      const D3D12_RECT* rects) override;
    void ClearUnorderedAccessViewFloat(D3D12_GPU_DESCRIPTOR_HANDLE visible, D3D12_CPU_DESCRIPTOR_HANDLE cpu,
                                       ID3D12Resource* resource, const FLOAT values[4], UINT rect_count,
                                       const D3D12_RECT* rects) override;
    void DiscardResource(ID3D12Resource* resource, const void* region) override;
    void BeginQuery(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT index) override;
    void EndQuery(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT index) override;
    void ResolveQueryData(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT start_index, UINT count,
                          ID3D12Resource* destination, UINT64 destination_offset) override;
    void SetMarker(UINT metadata, const void* data, UINT size) override;
    void BeginEvent(UINT metadata, const void* data, UINT size) override;
    void EndEvent() override;
    void ExecuteIndirect(ID3D12CommandSignature* signature, UINT max_count, ID3D12Resource* arguments,
                         UINT64 argument_offset, ID3D12Resource* count_buffer, UINT64 count_offset) override;
    void WriteBufferImmediate(UINT count, const D3D12_WRITEBUFFERIMMEDIATE_PARAMETER* parameters,
                              const D3D12_WRITEBUFFERIMMEDIATE_MODE* modes) override;
    void SetPipelineState1(ID3D12StateObject* state_object) override;
    void BuildRaytracingAccelerationStructure(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC* desc, UINT postbuild_info_count,
        const D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_DESC* postbuild_info) override;
    void DispatchRays(const D3D12_DISPATCH_RAYS_DESC* desc) override;
    void ClearState(ID3D12PipelineState* state) override;
    void ResolveSubresourceRegion(ID3D12Resource* destination, UINT destination_subresource, UINT x, UINT y,
                                  ID3D12Resource* source, UINT source_subresource, D3D12_RECT* source_rect,
                                  DXGI_FORMAT format, D3D12_RESOLVE_MODE mode) override;
    void CopyRaytracingAccelerationStructure(D3D12_GPU_VIRTUAL_ADDRESS destination, D3D12_GPU_VIRTUAL_ADDRESS source,
                                             D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE mode) override;
    void RSSetShadingRate(D3D12_SHADING_RATE base_rate, const D3D12_SHADING_RATE_COMBINER* combiners) override;
    void RSSetShadingRateImage(ID3D12Resource* image) override;
    void DispatchMesh(UINT x, UINT y, UINT z) override;

    bool open() const { return open_; }
    UINT node_mask() const { return node_mask_; }
    standin_command_allocator* allocator() const { return allocator_; }
    // What the list recorded since its last reset; shared with the queued
    // submissions, so a reset after execution does not touch them.
    std::shared_ptr<const std::vector<recorded_command>> commands() const { return commands_; }

private:
    friend bool platform::d3d12::record_external_command(ID3D12GraphicsCommandList*, std::string,
                                                         std::function<void()>);
    void record(std::string call, recorded_command command = {});
    // Checks a draw or dispatch against the bound state: the reason it could
    // not run, or empty.
    std::string draw_fault(bool indexed) const;
    std::string dispatch_fault() const;
    std::string dispatch_rays_fault(const D3D12_DISPATCH_RAYS_DESC& desc) const;
    void start(standin_command_allocator* allocator, ID3D12PipelineState* initial_state);
    // Forgets the bound state, as Reset and ClearState do.
    void clear_bound_state(ID3D12PipelineState* initial_state);

    UINT node_mask_;
    D3D12_COMMAND_LIST_TYPE type_;
    standin_command_allocator* allocator_ = nullptr;  // referenced while recording
    bool open_ = false;
    std::shared_ptr<std::vector<recorded_command>> commands_;
    // Bound state, for checking draws and dispatches.
    ID3D12PipelineState* pipeline_state_ = nullptr;
    ID3D12RootSignature* graphics_root_ = nullptr;
    ID3D12RootSignature* compute_root_ = nullptr;
    D3D12_PRIMITIVE_TOPOLOGY topology_ = 0;
    bool index_buffer_ = false;
    std::uint32_t vertex_buffers_ = 0;  // a bit per input slot with a buffer bound
    ID3D12StateObject* state_object_ = nullptr;  // the bound ray-tracing pipeline
};

class standin_command_queue final : public object<ID3D12CommandQueue>, public dxgi::presenting_queue {
public:
    explicit standin_command_queue(const D3D12_COMMAND_QUEUE_DESC& desc);
    ~standin_command_queue() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return object<ID3D12CommandQueue>::AddRef(); }
    ULONG Release() override { return object<ID3D12CommandQueue>::Release(); }
    void ExecuteCommandLists(UINT count, ID3D12CommandList* const* lists) override;
    HRESULT Signal(ID3D12Fence* fence, UINT64 value) override;
    HRESULT Wait(ID3D12Fence* fence, UINT64 value) override;
    HRESULT GetTimestampFrequency(UINT64* frequency) override;
    void UpdateTileMappings(ID3D12Resource* resource, UINT region_count,
                            const D3D12_TILED_RESOURCE_COORDINATE* region_starts,
                            const D3D12_TILE_REGION_SIZE* region_sizes, ID3D12Heap* heap, UINT range_count,
                            const D3D12_TILE_RANGE_FLAGS* range_flags, const UINT* heap_range_starts,
                            const UINT* range_tile_counts, D3D12_TILE_MAPPING_FLAGS flags) override;
    D3D12_COMMAND_QUEUE_DESC GetDesc() override { return desc_; }

    // presenting_queue
    HRESULT create_back_buffer(UINT width, UINT height, DXGI_FORMAT format, UINT node_mask,
                               IUnknown** resource) override;
    void after_queued_work(std::function<void()> work) override;
    bool read_image(IUnknown* resource, std::vector<std::uint8_t>& rgba, UINT& width, UINT& height) override;

    // Runs up to `items` submissions; `forced` runs them in delayed mode too.
    std::size_t pump(std::size_t items, bool forced);
    std::size_t queued() const;

private:
    struct work_item {
        std::function<void()> run;
        standin_fence* wait_fence = nullptr;  // referenced while queued
        UINT64 wait_value = 0;
        standin_fence* signal_fence = nullptr;  // referenced while queued
        UINT64 signal_value = 0;
        std::vector<standin_command_allocator*> allocators;  // referenced while queued
    };
    void push(work_item item);
    std::string name();
    static void release(work_item& item);

    D3D12_COMMAND_QUEUE_DESC desc_;
    mutable std::mutex lock_;
    std::deque<work_item> work_;
    bool pumping_ = false;
};

}  // namespace platform::d3d12
