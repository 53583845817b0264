#pragma once
// Part of the Direct3D 12 stand-in (included by d3d12.hpp): command queues,
// command allocators and graphics command lists, with the structures their
// calls take.
//
// Queues run their work on the CPU in submission order: copies, clears,
// WriteBufferImmediate and query resolves change the resources' bytes;
// draws, dispatches and ray-tracing calls are checked against the bound state
// and recorded. Every recording call is written to the call trace as
// "ID3D12GraphicsCommandList::<Method>(<arguments>)".

// ---- queues and lists ----------------------------------------------------------------------------
enum D3D12_COMMAND_LIST_TYPE : std::int32_t {
    D3D12_COMMAND_LIST_TYPE_DIRECT = 0,
    D3D12_COMMAND_LIST_TYPE_BUNDLE = 1,
    D3D12_COMMAND_LIST_TYPE_COMPUTE = 2,
    D3D12_COMMAND_LIST_TYPE_COPY = 3,
};

enum D3D12_COMMAND_QUEUE_FLAGS : std::uint32_t {
    D3D12_COMMAND_QUEUE_FLAG_NONE = 0,
    D3D12_COMMAND_QUEUE_FLAG_DISABLE_GPU_TIMEOUT = 0x1,
};

enum D3D12_COMMAND_QUEUE_PRIORITY : std::int32_t {
    D3D12_COMMAND_QUEUE_PRIORITY_NORMAL = 0,
    D3D12_COMMAND_QUEUE_PRIORITY_HIGH = 100,
    D3D12_COMMAND_QUEUE_PRIORITY_GLOBAL_REALTIME = 10000,
};

struct D3D12_COMMAND_QUEUE_DESC {
    D3D12_COMMAND_LIST_TYPE Type;
    INT Priority;
    D3D12_COMMAND_QUEUE_FLAGS Flags;
    UINT NodeMask;
};

// Timestamps of the stand-in's queues count nanoseconds unless the machine
// description gives another frequency (d3d12_timestamp_frequency).
constexpr UINT64 standin_timestamp_frequency = 1000000000;

struct D3D12_VIEWPORT {
    FLOAT TopLeftX;
    FLOAT TopLeftY;
    FLOAT Width;
    FLOAT Height;
    FLOAT MinDepth;
    FLOAT MaxDepth;
};
using D3D12_RECT = RECT;

struct D3D12_BOX {
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};

enum D3D12_RESOURCE_BARRIER_TYPE : std::int32_t {
    D3D12_RESOURCE_BARRIER_TYPE_TRANSITION = 0,
    D3D12_RESOURCE_BARRIER_TYPE_ALIASING = 1,
    D3D12_RESOURCE_BARRIER_TYPE_UAV = 2,
};

enum D3D12_RESOURCE_BARRIER_FLAGS : std::uint32_t {
    D3D12_RESOURCE_BARRIER_FLAG_NONE = 0,
    D3D12_RESOURCE_BARRIER_FLAG_BEGIN_ONLY = 0x1,
    D3D12_RESOURCE_BARRIER_FLAG_END_ONLY = 0x2,
};

constexpr UINT D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES = 0xffffffff;

struct D3D12_RESOURCE_TRANSITION_BARRIER {
    ID3D12Resource* pResource;
    UINT Subresource;
    D3D12_RESOURCE_STATES StateBefore;
    D3D12_RESOURCE_STATES StateAfter;
};
struct D3D12_RESOURCE_ALIASING_BARRIER {
    ID3D12Resource* pResourceBefore;
    ID3D12Resource* pResourceAfter;
};
struct D3D12_RESOURCE_UAV_BARRIER {
    ID3D12Resource* pResource;
};

struct D3D12_RESOURCE_BARRIER {
    D3D12_RESOURCE_BARRIER_TYPE Type;
    D3D12_RESOURCE_BARRIER_FLAGS Flags;
    union {
        D3D12_RESOURCE_TRANSITION_BARRIER Transition;
        D3D12_RESOURCE_ALIASING_BARRIER Aliasing;
        D3D12_RESOURCE_UAV_BARRIER UAV;
    };
};

struct D3D12_VERTEX_BUFFER_VIEW {
    D3D12_GPU_VIRTUAL_ADDRESS BufferLocation;
    UINT SizeInBytes;
    UINT StrideInBytes;
};

struct D3D12_INDEX_BUFFER_VIEW {
    D3D12_GPU_VIRTUAL_ADDRESS BufferLocation;
    UINT SizeInBytes;
    DXGI_FORMAT Format;
};

struct D3D12_STREAM_OUTPUT_BUFFER_VIEW {
    D3D12_GPU_VIRTUAL_ADDRESS BufferLocation;
    UINT64 SizeInBytes;
    D3D12_GPU_VIRTUAL_ADDRESS BufferFilledSizeLocation;
};

enum D3D12_TEXTURE_COPY_TYPE : std::int32_t {
    D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX = 0,
    D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT = 1,
};

struct D3D12_TEXTURE_COPY_LOCATION {
    ID3D12Resource* pResource;
    D3D12_TEXTURE_COPY_TYPE Type;
    union {
        D3D12_PLACED_SUBRESOURCE_FOOTPRINT PlacedFootprint;
        UINT SubresourceIndex;
    };
};

enum D3D12_CLEAR_FLAGS : std::uint32_t {
    D3D12_CLEAR_FLAG_DEPTH = 0x1,
    D3D12_CLEAR_FLAG_STENCIL = 0x2,
};

// Topologies keep the platform's numbers (0 undefined, 1 points, 2 lines,
// 4 triangles, ...); the engine passes them through.
using D3D_PRIMITIVE_TOPOLOGY = std::int32_t;
using D3D12_PRIMITIVE_TOPOLOGY = D3D_PRIMITIVE_TOPOLOGY;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_POINTLIST = 1;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_LINELIST = 2;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_LINESTRIP = 3;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_LINELIST_ADJ = 10;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ = 11;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ = 12;
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ = 13;
// Patch lists of n control points are 32 + n.
constexpr D3D_PRIMITIVE_TOPOLOGY D3D_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST = 33;

enum D3D12_QUERY_TYPE : std::int32_t {
    D3D12_QUERY_TYPE_OCCLUSION = 0,
    D3D12_QUERY_TYPE_BINARY_OCCLUSION = 1,
    D3D12_QUERY_TYPE_TIMESTAMP = 2,
    D3D12_QUERY_TYPE_PIPELINE_STATISTICS = 3,
};

enum D3D12_WRITEBUFFERIMMEDIATE_MODE : std::int32_t {
    D3D12_WRITEBUFFERIMMEDIATE_MODE_DEFAULT = 0,
    D3D12_WRITEBUFFERIMMEDIATE_MODE_MARKER_IN = 1,
    D3D12_WRITEBUFFERIMMEDIATE_MODE_MARKER_OUT = 2,
};

struct D3D12_WRITEBUFFERIMMEDIATE_PARAMETER {
    D3D12_GPU_VIRTUAL_ADDRESS Dest;
    UINT Value;
};

// ---- tiled resource mappings ---------------------------------------------------------------------
struct D3D12_TILED_RESOURCE_COORDINATE {
    UINT X;
    UINT Y;
    UINT Z;
    UINT Subresource;
};
struct D3D12_TILE_REGION_SIZE {
    UINT NumTiles;
    BOOL UseBox;
    UINT Width;
    UINT16 Height;
    UINT16 Depth;
};
enum D3D12_TILE_RANGE_FLAGS : std::int32_t {
    D3D12_TILE_RANGE_FLAG_NONE = 0,
    D3D12_TILE_RANGE_FLAG_NULL = 1,
    D3D12_TILE_RANGE_FLAG_SKIP = 2,
    D3D12_TILE_RANGE_FLAG_REUSE_SINGLE_TILE = 4,
};
enum D3D12_TILE_MAPPING_FLAGS : std::uint32_t {
    D3D12_TILE_MAPPING_FLAG_NONE = 0,
    D3D12_TILE_MAPPING_FLAG_NO_HAZARD = 0x1,
};

// ---- interfaces -------------------------------------------------------------------------------------
class ID3D12CommandAllocator : public ID3D12Pageable {
public:
    // Fails with E_FAIL while work recorded with the allocator is still
    // queued, or while a list records into it: its memory would be reused
    // under the GPU.
    virtual HRESULT Reset() = 0;
};

class ID3D12CommandList : public ID3D12DeviceChild {
public:
    virtual D3D12_COMMAND_LIST_TYPE GetType() = 0;
};

class ID3D12GraphicsCommandList : public ID3D12CommandList {
public:
    virtual HRESULT Close() = 0;
    virtual HRESULT Reset(ID3D12CommandAllocator* allocator, ID3D12PipelineState* initial_state) = 0;
    virtual void DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex, UINT start_instance) = 0;
    virtual void DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index, INT base_vertex,
                                      UINT start_instance) = 0;
    virtual void Dispatch(UINT x, UINT y, UINT z) = 0;
    virtual void CopyBufferRegion(ID3D12Resource* destination, UINT64 destination_offset, ID3D12Resource* source,
                                  UINT64 source_offset, UINT64 byte_count) = 0;
    virtual void CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* destination, UINT x, UINT y, UINT z,
                                   const D3D12_TEXTURE_COPY_LOCATION* source, const D3D12_BOX* source_box) = 0;
    virtual void CopyResource(ID3D12Resource* destination, ID3D12Resource* source) = 0;
    virtual void ResolveSubresource(ID3D12Resource* destination, UINT destination_subresource, ID3D12Resource* source,
                                    UINT source_subresource, DXGI_FORMAT format) = 0;
    virtual void IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY topology) = 0;
    virtual void RSSetViewports(UINT count, const D3D12_VIEWPORT* viewports) = 0;
    virtual void RSSetScissorRects(UINT count, const D3D12_RECT* rectangles) = 0;
    virtual void OMSetBlendFactor(const FLOAT factor[4]) = 0;
    virtual void OMSetStencilRef(UINT reference) = 0;
    virtual void SetPipelineState(ID3D12PipelineState* state) = 0;
    virtual void ResourceBarrier(UINT count, const D3D12_RESOURCE_BARRIER* barriers) = 0;
    virtual void ExecuteBundle(ID3D12GraphicsCommandList* bundle) = 0;
    virtual void SetDescriptorHeaps(UINT count, ID3D12DescriptorHeap* const* heaps) = 0;
    virtual void SetComputeRootSignature(ID3D12RootSignature* signature) = 0;
    virtual void SetGraphicsRootSignature(ID3D12RootSignature* signature) = 0;
    virtual void SetComputeRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) = 0;
    virtual void SetGraphicsRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) = 0;
    virtual void SetComputeRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset) = 0;
    virtual void SetGraphicsRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset) = 0;
    virtual void SetComputeRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) = 0;
    virtual void SetGraphicsRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) = 0;
    virtual void SetComputeRootShaderResourceView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) = 0;
    virtual void SetGraphicsRootShaderResourceView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) = 0;
    virtual void SetComputeRootUnorderedAccessView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) = 0;
    virtual void SetGraphicsRootUnorderedAccessView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) = 0;
    virtual void IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* view) = 0;
    virtual void IASetVertexBuffers(UINT start_slot, UINT count, const D3D12_VERTEX_BUFFER_VIEW* views) = 0;
    virtual void SOSetTargets(UINT start_slot, UINT count, const D3D12_STREAM_OUTPUT_BUFFER_VIEW* views) = 0;
    virtual void OMSetRenderTargets(UINT count, const D3D12_CPU_DESCRIPTOR_HANDLE* targets, BOOL single_range,
                                    const D3D12_CPU_DESCRIPTOR_HANDLE* depth_stencil) = 0;
    virtual void ClearDepthStencilView(D3D12_CPU_DESCRIPTOR_HANDLE view, D3D12_CLEAR_FLAGS flags, FLOAT depth,
                                       UINT8 stencil, UINT rect_count, const D3D12_RECT* rects) = 0;
    virtual void ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE view, const FLOAT colour[4], UINT rect_count,
                                       const D3D12_RECT* rects) = 0;
    virtual void ClearUnorderedAccessViewUint(D3D12_GPU_DESCRIPTOR_HANDLE visible, D3D12_CPU_DESCRIPTOR_HANDLE cpu,
                                              ID3D12Resource* resource, const UINT values[4], UINT rect_count,
                                              const D3D12_RECT* rects) = 0;
    virtual void ClearUnorderedAccessViewFloat(D3D12_GPU_DESCRIPTOR_HANDLE visible, D3D12_CPU_DESCRIPTOR_HANDLE cpu,
                                               ID3D12Resource* resource, const FLOAT values[4], UINT rect_count,
                                               const D3D12_RECT* rects) = 0;
    virtual void DiscardResource(ID3D12Resource* resource, const void* region) = 0;
    virtual void BeginQuery(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT index) = 0;
    virtual void EndQuery(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT index) = 0;
    virtual void ResolveQueryData(ID3D12QueryHeap* heap, D3D12_QUERY_TYPE type, UINT start_index, UINT count,
                                  ID3D12Resource* destination, UINT64 destination_offset) = 0;
    virtual void SetMarker(UINT metadata, const void* data, UINT size) = 0;
    virtual void BeginEvent(UINT metadata, const void* data, UINT size) = 0;
    virtual void EndEvent() = 0;
    virtual void ExecuteIndirect(ID3D12CommandSignature* signature, UINT max_count, ID3D12Resource* arguments,
                                 UINT64 argument_offset, ID3D12Resource* count_buffer, UINT64 count_offset) = 0;
    // Unbinds pipeline state, root signatures, buffers and targets as a
    // freshly reset list has them (the descriptor heaps too).
    virtual void ClearState(ID3D12PipelineState* state) = 0;
};

enum D3D12_RESOLVE_MODE : std::int32_t {
    D3D12_RESOLVE_MODE_DECOMPRESS = 0,
    D3D12_RESOLVE_MODE_MIN = 1,
    D3D12_RESOLVE_MODE_MAX = 2,
    D3D12_RESOLVE_MODE_AVERAGE = 3,
    D3D12_RESOLVE_MODE_ENCODE_SAMPLER_FEEDBACK = 4,
    D3D12_RESOLVE_MODE_DECODE_SAMPLER_FEEDBACK = 5,
};

enum D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE : std::int32_t {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_CLONE = 0,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_COMPACT = 1,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_VISUALIZATION_DECODE_FOR_TOOLS = 2,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_SERIALIZE = 3,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE_DESERIALIZE = 4,
};

enum D3D12_SHADING_RATE : std::int32_t {
    D3D12_SHADING_RATE_1X1 = 0,
    D3D12_SHADING_RATE_1X2 = 0x1,
    D3D12_SHADING_RATE_2X1 = 0x4,
    D3D12_SHADING_RATE_2X2 = 0x5,
    D3D12_SHADING_RATE_2X4 = 0x6,
    D3D12_SHADING_RATE_4X2 = 0x9,
    D3D12_SHADING_RATE_4X4 = 0xa,
};

enum D3D12_SHADING_RATE_COMBINER : std::int32_t {
    D3D12_SHADING_RATE_COMBINER_PASSTHROUGH = 0,
    D3D12_SHADING_RATE_COMBINER_OVERRIDE = 1,
    D3D12_SHADING_RATE_COMBINER_MIN = 2,
    D3D12_SHADING_RATE_COMBINER_MAX = 3,
    D3D12_SHADING_RATE_COMBINER_SUM = 4,
};

// SetMarker and BeginEvent metadata: the data is a PIX event blob (a 64-bit
// colour, then the zero-terminated text), which the trace shows as
// "<colour in hex>, <text>".
inline constexpr UINT PIX_EVENT_BLOB_METADATA = 2;

class ID3D12GraphicsCommandList1 : public ID3D12GraphicsCommandList {
public:
    // Traced; a decode of sampler feedback writes nothing here.
    virtual void ResolveSubresourceRegion(ID3D12Resource* destination, UINT destination_subresource, UINT x, UINT y,
                                          ID3D12Resource* source, UINT source_subresource, D3D12_RECT* source_rect,
                                          DXGI_FORMAT format, D3D12_RESOLVE_MODE mode) = 0;
};

class ID3D12GraphicsCommandList2 : public ID3D12GraphicsCommandList1 {
public:
    // Writes each 32-bit value to its address when the list executes.
    virtual void WriteBufferImmediate(UINT count, const D3D12_WRITEBUFFERIMMEDIATE_PARAMETER* parameters,
                                      const D3D12_WRITEBUFFERIMMEDIATE_MODE* modes) = 0;
};

class ID3D12GraphicsCommandList3 : public ID3D12GraphicsCommandList2 {};
class ID3D12GraphicsCommandList4 : public ID3D12GraphicsCommandList3 {
public:
    // Binds a ray-tracing pipeline for DispatchRays.
    virtual void SetPipelineState1(ID3D12StateObject* state_object) = 0;
    virtual void BuildRaytracingAccelerationStructure(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC* desc, UINT postbuild_info_count,
        const D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_DESC* postbuild_info) = 0;
    // Checked against the bound state object and compute root signature;
    // when the list runs, the ray-generation record must start with an
    // identifier of the bound state object.
    virtual void DispatchRays(const D3D12_DISPATCH_RAYS_DESC* desc) = 0;
    // Traced; the copy itself is not modelled.
    virtual void CopyRaytracingAccelerationStructure(D3D12_GPU_VIRTUAL_ADDRESS destination,
                                                     D3D12_GPU_VIRTUAL_ADDRESS source,
                                                     D3D12_RAYTRACING_ACCELERATION_STRUCTURE_COPY_MODE mode) = 0;
};

class ID3D12GraphicsCommandList5 : public ID3D12GraphicsCommandList4 {
public:
    // `combiners` holds two entries, or is null for pass-through.
    virtual void RSSetShadingRate(D3D12_SHADING_RATE base_rate, const D3D12_SHADING_RATE_COMBINER* combiners) = 0;
    virtual void RSSetShadingRateImage(ID3D12Resource* image) = 0;
};

class ID3D12GraphicsCommandList6 : public ID3D12GraphicsCommandList5 {
public:
    // Checked like Dispatch against the bound state; counted as a draw.
    virtual void DispatchMesh(UINT x, UINT y, UINT z) = 0;
};

class ID3D12CommandQueue : public ID3D12Pageable {
public:
    // Lists that are not closed are not executed: the platform would remove
    // the device; the stand-in counts them (invalid_submissions).
    virtual void ExecuteCommandLists(UINT count, ID3D12CommandList* const* lists) = 0;
    virtual HRESULT Signal(ID3D12Fence* fence, UINT64 value) = 0;
    virtual HRESULT Wait(ID3D12Fence* fence, UINT64 value) = 0;
    virtual HRESULT GetTimestampFrequency(UINT64* frequency) = 0;
    virtual void UpdateTileMappings(ID3D12Resource* resource, UINT region_count,
                                    const D3D12_TILED_RESOURCE_COORDINATE* region_starts,
                                    const D3D12_TILE_REGION_SIZE* region_sizes, ID3D12Heap* heap, UINT range_count,
                                    const D3D12_TILE_RANGE_FLAGS* range_flags, const UINT* heap_range_starts,
                                    const UINT* range_tile_counts, D3D12_TILE_MAPPING_FLAGS flags) = 0;
    virtual D3D12_COMMAND_QUEUE_DESC GetDesc() = 0;
};
