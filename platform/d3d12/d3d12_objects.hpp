#pragma once
// The stand-in's Direct3D 12 objects.
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/format_layout.hpp"

namespace platform::d3d12 {

// Rounds a size or offset up to the next multiple of an alignment (heap
// placements, footprint rows, allocation sizes).
inline UINT64 align_up(UINT64 value, UINT64 alignment) { return (value + alignment - 1) / alignment * alignment; }

// Appends one line to the call trace while tracing is on.
bool tracing();
void trace_call(std::string text);

using dxgi::format_layout;
using dxgi::layout_of;

// The copyable footprints of a description: the platform's row pitch and
// placement alignments; returns false for a description it cannot lay out.
bool copyable_footprints(const D3D12_RESOURCE_DESC& desc, UINT first, UINT count, UINT64 base_offset,
                         D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts, UINT64* row_sizes,
                         UINT64* total_bytes);

// Where one subresource lies inside a resource's own bytes: subresources
// are laid out one after another as the footprints of the whole resource
// place them, so each has its own range.
bool subresource_footprint(const D3D12_RESOURCE_DESC& desc, UINT subresource, D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layout,
                           UINT* row_count, UINT64* row_size);

// The description a resource keeps and GetDesc answers: a texture asked
// for with MipLevels 0 (the full chain) gets the chain's level count, as
// the platform fills it in.
D3D12_RESOURCE_DESC completed_desc(const D3D12_RESOURCE_DESC& desc);

// The bytes a resource of this description occupies (0: it cannot be laid
// out).
UINT64 resource_size(const D3D12_RESOURCE_DESC& desc);

// Whether a creation or visibility node mask is valid on a device with
// `node_count` nodes: 0 stands for node 0; a creation mask names exactly one
// node, a visibility mask at least the creation node.
bool valid_creation_mask(UINT mask, UINT node_count);
bool valid_visible_mask(UINT visible, UINT creation, UINT node_count);

// The debug name every Direct3D 12 object carries.
template <class Interface>
class object : public com::ref_counted<Interface> {
public:
    HRESULT GetPrivateData(REFGUID guid, UINT* size, void* data) override {
        if (!size) return E_INVALIDARG;
        if (guid == WKPDID_D3DDebugObjectNameW) return wide_name(size, data);
        if (!(guid == WKPDID_D3DDebugObjectName)) return DXGI_ERROR_NOT_FOUND;
        std::lock_guard guard(name_lock_);
        if (!data) {
            *size = static_cast<UINT>(name_.size());
            return S_OK;
        }
        if (*size < name_.size()) return DXGI_ERROR_MORE_DATA;
        name_.copy(static_cast<char*>(data), name_.size());
        *size = static_cast<UINT>(name_.size());
        return S_OK;
    }
    HRESULT SetPrivateData(REFGUID guid, UINT size, const void* data) override {
        if (!(guid == WKPDID_D3DDebugObjectName)) return E_INVALIDARG;
        if (size > 0 && !data) return E_INVALIDARG;
        std::lock_guard guard(name_lock_);
        name_.assign(static_cast<const char*>(data), size);
        return S_OK;
    }
    HRESULT SetName(LPCWSTR name) override {
        if (!name) return E_INVALIDARG;
        std::string narrow = platform::win32::narrow(name);
        std::lock_guard guard(name_lock_);
        name_ = std::move(narrow);
        return S_OK;
    }

private:
    HRESULT wide_name(UINT* size, void* data) {
        std::lock_guard guard(name_lock_);
        if (name_.empty()) return DXGI_ERROR_NOT_FOUND;
        const std::wstring wide = platform::win32::widen(name_);
        const UINT needed = static_cast<UINT>((wide.size() + 1) * sizeof(wchar_t));
        if (!data) {
            *size = needed;
            return S_OK;
        }
        if (*size < needed) return DXGI_ERROR_MORE_DATA;
        auto* text = static_cast<wchar_t*>(data);
        text[wide.copy(text, wide.size())] = L'\0';
        *size = needed;
        return S_OK;
    }

    std::mutex name_lock_;
    std::string name_;
};

// Bytes shared by a heap and the resources placed in it, allocated on first
// use so that memory nobody touches costs nothing.
class memory_block {
public:
    explicit memory_block(UINT64 size) : size_(size) {}
    std::byte* bytes();
    UINT64 size() const { return size_; }

private:
    UINT64 size_;
    std::once_flag allocated_;
    struct free_bytes {
        void operator()(std::byte* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::byte, free_bytes> bytes_;
};

class standin_heap final : public object<ID3D12Heap> {
public:
    explicit standin_heap(const D3D12_HEAP_DESC& desc);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    D3D12_HEAP_DESC GetDesc() override { return desc_; }
    const std::shared_ptr<memory_block>& memory() const { return memory_; }

private:
    D3D12_HEAP_DESC desc_;
    std::shared_ptr<memory_block> memory_;
};

// The state of each subresource of one resource, as the queues that ran
// its lists left it (resource_states.cpp).
struct tracked_states {
    std::mutex lock;
    std::vector<D3D12_RESOURCE_STATES> states;
    // Set on a subresource implicitly promoted from COMMON during the
    // running submission.
    std::vector<bool> promoted;
};

class standin_resource final : public object<ID3D12Resource> {
public:
    // A null `memory` makes a reserved resource. Every subresource starts
    // in `initial_state`.
    standin_resource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc, UINT64 size,
                     std::shared_ptr<memory_block> memory, UINT64 offset,
                     D3D12_RESOURCE_STATES initial_state = D3D12_RESOURCE_STATE_COMMON);
    ~standin_resource() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Map(UINT subresource, const D3D12_RANGE* read_range, void** data) override;
    void Unmap(UINT subresource, const D3D12_RANGE* written_range) override;
    D3D12_RESOURCE_DESC GetDesc() override { return desc_; }
    D3D12_GPU_VIRTUAL_ADDRESS GetGPUVirtualAddress() override { return address_; }

    const D3D12_HEAP_PROPERTIES& heap_properties() const { return heap_; }
    // The resource's bytes, for the work queues run; null when reserved.
    std::byte* bytes() { return memory_ ? memory_->bytes() + offset_ : nullptr; }
    UINT64 size() const { return size_; }
    int map_count() const { return map_count_; }
    bool reserved() const { return memory_ == nullptr; }
    // Created on a shared heap, so other devices may open it.
    bool shareable() const { return shareable_; }
    void set_shareable() { shareable_ = true; }
    tracked_states& states() { return states_; }
    void set_clear_value(const D3D12_CLEAR_VALUE* value) {
        if (value) clear_value_ = *value;
    }
    const std::optional<D3D12_CLEAR_VALUE>& clear_value() const { return clear_value_; }

private:
    D3D12_HEAP_PROPERTIES heap_;
    D3D12_RESOURCE_DESC desc_;
    UINT64 size_;
    std::shared_ptr<memory_block> memory_;
    UINT64 offset_;
    D3D12_GPU_VIRTUAL_ADDRESS address_;
    int map_count_ = 0;
    bool shareable_ = false;
    tracked_states states_;
    std::optional<D3D12_CLEAR_VALUE> clear_value_;
};

// The number of subresources a resource of this description has: mips x
// array slices x planes (two for depth formats with stencil).
UINT subresource_count(const D3D12_RESOURCE_DESC& desc);

// State tracking, run by the queues when lists execute. A submission
// (one ExecuteCommandLists) runs inside run_tracked_submission; the
// barriers, copies and indirect reads it runs update and check the states
// of the resources they touch, and at its end the touched resources decay
// to COMMON as the platform's rules say.
void run_tracked_submission(D3D12_COMMAND_LIST_TYPE queue_type, const std::function<void()>& work);
void track_barrier(const D3D12_RESOURCE_BARRIER& barrier);
// An access that needs `state` (a copy, an indirect argument read): a
// subresource in COMMON is promoted when the platform allows it. Returns
// whether the resource is then in a state that includes `state`.
bool track_access(standin_resource* resource, UINT subresource, D3D12_RESOURCE_STATES state);

class standin_fence final : public object<ID3D12Fence> {
public:
    explicit standin_fence(UINT64 initial_value, D3D12_FENCE_FLAGS flags = D3D12_FENCE_FLAG_NONE);
    // Either sharing flag lets other devices open the fence.
    bool shareable() const {
        return (flags_ & (D3D12_FENCE_FLAG_SHARED | D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER)) != 0;
    }

    HRESULT QueryInterface(REFIID riid, void** object) override;
    UINT64 GetCompletedValue() override;
    HRESULT SetEventOnCompletion(UINT64 value, HANDLE event) override;
    HRESULT Signal(UINT64 value) override;
    // The GPU side of a signal: never takes the CPU call's faults; wakes
    // queues waiting for the fence.
    void complete(UINT64 value);

private:
    struct waiter {
        UINT64 value;
        HANDLE event;
    };
    std::mutex lock_;
    std::condition_variable reached_;
    UINT64 completed_;
    std::vector<waiter> waiters_;
    D3D12_FENCE_FLAGS flags_;
};

// Slots are kept only once written, so a large heap costs little.
class standin_descriptor_heap final : public object<ID3D12DescriptorHeap> {
public:
    standin_descriptor_heap(const D3D12_DESCRIPTOR_HEAP_DESC& desc, UINT increment);
    ~standin_descriptor_heap() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    D3D12_DESCRIPTOR_HEAP_DESC GetDesc() override { return desc_; }
    D3D12_CPU_DESCRIPTOR_HANDLE GetCPUDescriptorHandleForHeapStart() override { return {cpu_start_}; }
    D3D12_GPU_DESCRIPTOR_HANDLE GetGPUDescriptorHandleForHeapStart() override { return {gpu_start_}; }

    UINT increment() const { return increment_; }
    // Guarded by the registry's lock.
    std::unordered_map<UINT, descriptor_record>& slots() { return slots_; }

private:
    friend struct descriptor_registry;
    D3D12_DESCRIPTOR_HEAP_DESC desc_;
    UINT increment_;
    SIZE_T cpu_start_;
    UINT64 gpu_start_;
    std::unordered_map<UINT, descriptor_record> slots_;
};

// The distance between two descriptors of a heap type.
UINT descriptor_increment(D3D12_DESCRIPTOR_HEAP_TYPE type);

// The descriptor slots of every live heap, found by CPU handle.
struct descriptor_registry {
    static void add(standin_descriptor_heap* heap);
    static void remove(standin_descriptor_heap* heap);
    static void write(D3D12_CPU_DESCRIPTOR_HANDLE handle, D3D12_DESCRIPTOR_HEAP_TYPE type,
                      const descriptor_record& record);
    static void copy(D3D12_CPU_DESCRIPTOR_HANDLE destination, D3D12_CPU_DESCRIPTOR_HANDLE source, UINT count,
                     D3D12_DESCRIPTOR_HEAP_TYPE type);
};

using com::standin_blob;

class standin_root_signature final : public object<ID3D12RootSignature> {
public:
    explicit standin_root_signature(decoded_root_signature decoded) : decoded_(std::move(decoded)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    const decoded_root_signature& decoded() const { return decoded_; }

private:
    decoded_root_signature decoded_;
};

// Reads a blob written by D3D12SerializeRootSignature; false for anything
// else.
bool decode_root_signature(const void* blob, SIZE_T size, decoded_root_signature& decoded);

class standin_query_heap final : public object<ID3D12QueryHeap> {
public:
    explicit standin_query_heap(const D3D12_QUERY_HEAP_DESC& desc) : desc_(desc), values_(desc.Count) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    const D3D12_QUERY_HEAP_DESC& desc() const { return desc_; }
    // The query results, written by queued work.
    std::vector<UINT64>& values() { return values_; }

private:
    D3D12_QUERY_HEAP_DESC desc_;
    std::vector<UINT64> values_;
};

class standin_command_signature final : public object<ID3D12CommandSignature> {
public:
    explicit standin_command_signature(const D3D12_COMMAND_SIGNATURE_DESC& desc);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    D3D12_COMMAND_SIGNATURE_DESC desc() const;

private:
    D3D12_COMMAND_SIGNATURE_DESC desc_;
    std::vector<D3D12_INDIRECT_ARGUMENT_DESC> arguments_;
};

class standin_info_queue final : public com::ref_counted<ID3D12InfoQueue> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY severity, BOOL enable) override;
    BOOL GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY severity) override;
    HRESULT PushStorageFilter(const D3D12_INFO_QUEUE_FILTER* filter) override;
    void PopStorageFilter() override;
    HRESULT AddMessage(D3D12_MESSAGE_CATEGORY category, D3D12_MESSAGE_SEVERITY severity, D3D12_MESSAGE_ID id,
                       const char* description) override;
    UINT64 GetNumStoredMessages() override;
    HRESULT GetMessage(UINT64 index, D3D12_MESSAGE* message, SIZE_T* length) override;
    HRESULT AddRetrievalFilterEntries(const D3D12_INFO_QUEUE_FILTER* filter) override;
    UINT64 GetNumStoredMessagesAllowedByRetrievalFilter() override;
    void ClearStoredMessages() override;

private:
    struct stored_message {
        D3D12_MESSAGE_CATEGORY category;
        D3D12_MESSAGE_SEVERITY severity;
        D3D12_MESSAGE_ID id;
        std::string text;
    };
    struct filter {
        std::vector<D3D12_MESSAGE_CATEGORY> deny_categories;
        std::vector<D3D12_MESSAGE_SEVERITY> deny_severities;
        std::vector<D3D12_MESSAGE_ID> deny_ids;
    };
    // Allow lists admit only what they name, when they name anything.
    struct retrieval_filter {
        filter deny;
        std::vector<D3D12_MESSAGE_CATEGORY> allow_categories;
        std::vector<D3D12_MESSAGE_SEVERITY> allow_severities;
        std::vector<D3D12_MESSAGE_ID> allow_ids;
    };
    // The stored messages the retrieval filter lets through, in order.
    // Called under the lock.
    std::vector<const stored_message*> retrievable() const;

    std::mutex lock_;
    bool break_on_[5] = {};
    std::vector<filter> filters_;
    retrieval_filter retrieval_;
    std::vector<stored_message> messages_;
};

class standin_device final : public object<ID3D12Device8> {
public:
    explicit standin_device(adapter_description adapter);
    ~standin_device() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    UINT GetNodeCount() override;
    HRESULT CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) override;
    HRESULT CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap_properties, D3D12_HEAP_FLAGS heap_flags,
                                    const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initial_state,
                                    const D3D12_CLEAR_VALUE* clear_value, REFIID riid, void** resource) override;
    HRESULT CreateFence(UINT64 initial_value, D3D12_FENCE_FLAGS flags, REFIID riid, void** fence) override;
    HRESULT CreateSharedHandle(ID3D12DeviceChild* object, const SECURITY_ATTRIBUTES* attributes, DWORD access,
                               LPCWSTR name, HANDLE* handle) override;
    HRESULT OpenSharedHandle(HANDLE handle, REFIID riid, void** object) override;
    void GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT first_subresource, UINT subresource_count,
                               UINT64 base_offset, D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts,
                               UINT64* row_sizes, UINT64* total_bytes) override;

    HRESULT CreateHeap(const D3D12_HEAP_DESC* desc, REFIID riid, void** heap) override;
    HRESULT CreatePlacedResource(ID3D12Heap* heap, UINT64 heap_offset, const D3D12_RESOURCE_DESC* desc,
                                 D3D12_RESOURCE_STATES initial_state, const D3D12_CLEAR_VALUE* clear_value,
                                 REFIID riid, void** resource) override;
    HRESULT CreateReservedResource(const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initial_state,
                                   const D3D12_CLEAR_VALUE* clear_value, REFIID riid, void** resource) override;
    D3D12_RESOURCE_ALLOCATION_INFO GetResourceAllocationInfo(UINT visible_mask, UINT desc_count,
                                                             const D3D12_RESOURCE_DESC* descs) override;
    void GetResourceTiling(ID3D12Resource* resource, UINT* total_tiles, D3D12_PACKED_MIP_INFO* packed_mips,
                           D3D12_TILE_SHAPE* tile_shape, UINT* subresource_tiling_count, UINT first_subresource,
                           D3D12_SUBRESOURCE_TILING* tilings) override;

    HRESULT CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID riid, void** heap) override;
    UINT GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE type) override;
    void CreateShaderResourceView(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                  D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void CreateUnorderedAccessView(ID3D12Resource* resource, ID3D12Resource* counter,
                                   const D3D12_UNORDERED_ACCESS_VIEW_DESC* desc,
                                   D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc,
                                  D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void CopyDescriptors(UINT dest_range_count, const D3D12_CPU_DESCRIPTOR_HANDLE* dest_starts,
                         const UINT* dest_sizes, UINT source_range_count,
                         const D3D12_CPU_DESCRIPTOR_HANDLE* source_starts, const UINT* source_sizes,
                         D3D12_DESCRIPTOR_HEAP_TYPE type) override;
    void CopyDescriptorsSimple(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE dest_start,
                               D3D12_CPU_DESCRIPTOR_HANDLE source_start, D3D12_DESCRIPTOR_HEAP_TYPE type) override;

    HRESULT CreateRootSignature(UINT node_mask, const void* blob, SIZE_T blob_size, REFIID riid,
                                void** root_signature) override;
    HRESULT CreateQueryHeap(const D3D12_QUERY_HEAP_DESC* desc, REFIID riid, void** heap) override;
    HRESULT CreateCommandSignature(const D3D12_COMMAND_SIGNATURE_DESC* desc, ID3D12RootSignature* root_signature,
                                   REFIID riid, void** signature) override;
    HRESULT SetStablePowerState(BOOL enable) override;
    HRESULT CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID riid,
                                        void** state) override;
    HRESULT CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC* desc, REFIID riid,
                                       void** state) override;
    HRESULT CreateStateObject(const D3D12_STATE_OBJECT_DESC* desc, REFIID riid, void** state_object) override;
    HRESULT CreatePipelineState(const D3D12_PIPELINE_STATE_STREAM_DESC* desc, REFIID riid, void** state) override;
    void GetRaytracingAccelerationStructurePrebuildInfo(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS* inputs,
        D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO* info) override;
    D3D12_RESOURCE_ALLOCATION_INFO GetResourceAllocationInfo2(UINT visible_mask, UINT desc_count,
                                                              const D3D12_RESOURCE_DESC1* descs,
                                                              D3D12_RESOURCE_ALLOCATION_INFO1* infos) override;
    HRESULT CreateCommittedResource2(const D3D12_HEAP_PROPERTIES* heap_properties, D3D12_HEAP_FLAGS heap_flags,
                                     const D3D12_RESOURCE_DESC1* desc, D3D12_RESOURCE_STATES initial_state,
                                     const D3D12_CLEAR_VALUE* clear_value, ID3D12ProtectedResourceSession* session,
                                     REFIID riid, void** resource) override;
    void CreateSamplerFeedbackUnorderedAccessView(ID3D12Resource* targeted, ID3D12Resource* feedback,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    HRESULT CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* desc, REFIID riid, void** queue) override;
    HRESULT CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid, void** allocator) override;
    HRESULT CreateCommandList(UINT node_mask, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator* allocator,
                              ID3D12PipelineState* initial_state, REFIID riid, void** list) override;

    bool stable_power_state() const { return stable_power_state_; }

private:
    // Checks the heap properties and description shared by every resource
    // creation; E_INVALIDARG when the platform would refuse them.
    HRESULT check_resource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC* desc, UINT64& size);

    adapter_description adapter_;
    standin_info_queue* info_queue_ = nullptr;
    bool stable_power_state_ = false;
};

// Hands out a new object's interface: queries `riid` and drops the
// creation reference.
template <class Object>
HRESULT hand_out(Object* created, REFIID riid, void** result) {
    const HRESULT hr = created->QueryInterface(riid, result);
    created->Release();
    return hr;
}

}  // namespace platform::d3d12
