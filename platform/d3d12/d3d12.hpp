#pragma once
// Stand-in for Direct3D 12: device creation on a stand-in DXGI adapter,
// feature queries answered from the adapter's description, resources whose
// bytes live in memory (allocated on first map), CPU-signalled fences, and
// the structures the engine's state descriptions convert to.
//
// Every method that returns an HRESULT can be made to fail with an injected
// fault named "<Interface>::<Method>" (for example
// "ID3D12Device::CreateCommittedResource", "ID3D12Resource::Map",
// "D3D12CreateDevice"); a feature query also takes a fault named after its
// feature ("ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS)").
//
// What a test reads back (descriptor slots, names, decoded root signatures,
// GPU addresses, the call trace) is declared at the end, in platform::d3d12.
#include <cstddef>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dxgi/d3d_common.hpp"
#include "platform/dxgi/dxgi.hpp"

using UINT8 = std::uint8_t;
using UINT16 = std::uint16_t;
using UINT64 = std::uint64_t;
using INT = std::int32_t;
using FLOAT = float;
using D3D12_GPU_VIRTUAL_ADDRESS = std::uint64_t;

// ---- feature levels and feature queries ----------------------------------------------
enum D3D12_FEATURE : std::int32_t {
    D3D12_FEATURE_D3D12_OPTIONS = 0,
    D3D12_FEATURE_ARCHITECTURE = 1,
    D3D12_FEATURE_FEATURE_LEVELS = 2,
    D3D12_FEATURE_FORMAT_SUPPORT = 3,
    D3D12_FEATURE_SHADER_MODEL = 7,
    D3D12_FEATURE_D3D12_OPTIONS1 = 8,
    D3D12_FEATURE_D3D12_OPTIONS5 = 27,
    D3D12_FEATURE_D3D12_OPTIONS6 = 30,
    D3D12_FEATURE_D3D12_OPTIONS7 = 32,
};

struct D3D12_FEATURE_DATA_D3D12_OPTIONS1 {
    BOOL WaveOps;
    UINT WaveLaneCountMin;
    UINT WaveLaneCountMax;
    UINT TotalLaneCount;
    BOOL ExpandedComputeResourceStates;
    BOOL Int64ShaderOps;
};

enum D3D12_RENDER_PASS_TIER : std::int32_t { D3D12_RENDER_PASS_TIER_0 = 0, D3D12_RENDER_PASS_TIER_1 = 1,
                                              D3D12_RENDER_PASS_TIER_2 = 2 };
enum D3D12_RAYTRACING_TIER : std::int32_t { D3D12_RAYTRACING_TIER_NOT_SUPPORTED = 0, D3D12_RAYTRACING_TIER_1_0 = 10,
                                             D3D12_RAYTRACING_TIER_1_1 = 11 };

struct D3D12_FEATURE_DATA_D3D12_OPTIONS5 {
    BOOL SRVOnlyTiledResourceTier3;
    D3D12_RENDER_PASS_TIER RenderPassesTier;
    D3D12_RAYTRACING_TIER RaytracingTier;
};

enum D3D12_VARIABLE_SHADING_RATE_TIER : std::int32_t {
    D3D12_VARIABLE_SHADING_RATE_TIER_NOT_SUPPORTED = 0,
    D3D12_VARIABLE_SHADING_RATE_TIER_1 = 1,
    D3D12_VARIABLE_SHADING_RATE_TIER_2 = 2,
};

struct D3D12_FEATURE_DATA_D3D12_OPTIONS6 {
    BOOL AdditionalShadingRatesSupported;
    BOOL PerPrimitiveShadingRateSupportedWithViewportIndexing;
    D3D12_VARIABLE_SHADING_RATE_TIER VariableShadingRateTier;
    UINT ShadingRateImageTileSize;
    BOOL BackgroundProcessingSupported;
};

enum D3D12_MESH_SHADER_TIER : std::int32_t { D3D12_MESH_SHADER_TIER_NOT_SUPPORTED = 0, D3D12_MESH_SHADER_TIER_1 = 10 };
enum D3D12_SAMPLER_FEEDBACK_TIER : std::int32_t {
    D3D12_SAMPLER_FEEDBACK_TIER_NOT_SUPPORTED = 0,
    D3D12_SAMPLER_FEEDBACK_TIER_0_9 = 90,
    D3D12_SAMPLER_FEEDBACK_TIER_1_0 = 100,
};

struct D3D12_FEATURE_DATA_D3D12_OPTIONS7 {
    D3D12_MESH_SHADER_TIER MeshShaderTier;
    D3D12_SAMPLER_FEEDBACK_TIER SamplerFeedbackTier;
};

enum D3D_SHADER_MODEL : std::int32_t {
    D3D_SHADER_MODEL_5_1 = 0x51,
    D3D_SHADER_MODEL_6_0 = 0x60,
    D3D_SHADER_MODEL_6_1 = 0x61,
    D3D_SHADER_MODEL_6_2 = 0x62,
    D3D_SHADER_MODEL_6_3 = 0x63,
    D3D_SHADER_MODEL_6_4 = 0x64,
    D3D_SHADER_MODEL_6_5 = 0x65,
    D3D_SHADER_MODEL_6_6 = 0x66,
};

// The caller asks for the highest model it knows; the answer is at most
// that.
struct D3D12_FEATURE_DATA_SHADER_MODEL {
    D3D_SHADER_MODEL HighestShaderModel;
};

enum D3D12_FORMAT_SUPPORT1 : std::uint32_t {
    D3D12_FORMAT_SUPPORT1_NONE = 0,
    D3D12_FORMAT_SUPPORT1_BUFFER = 0x1,
    D3D12_FORMAT_SUPPORT1_IA_VERTEX_BUFFER = 0x2,
    D3D12_FORMAT_SUPPORT1_IA_INDEX_BUFFER = 0x4,
    D3D12_FORMAT_SUPPORT1_TEXTURE1D = 0x10,
    D3D12_FORMAT_SUPPORT1_TEXTURE2D = 0x20,
    D3D12_FORMAT_SUPPORT1_TEXTURE3D = 0x40,
    D3D12_FORMAT_SUPPORT1_TEXTURECUBE = 0x80,
    D3D12_FORMAT_SUPPORT1_SHADER_LOAD = 0x100,
    D3D12_FORMAT_SUPPORT1_SHADER_SAMPLE = 0x200,
    D3D12_FORMAT_SUPPORT1_MIP = 0x1000,
    D3D12_FORMAT_SUPPORT1_RENDER_TARGET = 0x4000,
    D3D12_FORMAT_SUPPORT1_BLENDABLE = 0x8000,
    D3D12_FORMAT_SUPPORT1_DEPTH_STENCIL = 0x10000,
    D3D12_FORMAT_SUPPORT1_TYPED_UNORDERED_ACCESS_VIEW = 0x40000000,
};

enum D3D12_FORMAT_SUPPORT2 : std::uint32_t {
    D3D12_FORMAT_SUPPORT2_NONE = 0,
    D3D12_FORMAT_SUPPORT2_UAV_TYPED_LOAD = 0x40,
    D3D12_FORMAT_SUPPORT2_UAV_TYPED_STORE = 0x80,
    D3D12_FORMAT_SUPPORT2_SAMPLER_FEEDBACK = 0x4000,
};

struct D3D12_FEATURE_DATA_FORMAT_SUPPORT {
    DXGI_FORMAT Format;
    D3D12_FORMAT_SUPPORT1 Support1;
    D3D12_FORMAT_SUPPORT2 Support2;
};

struct D3D12_FEATURE_DATA_FEATURE_LEVELS {
    UINT NumFeatureLevels;
    const D3D_FEATURE_LEVEL* pFeatureLevelsRequested;
    D3D_FEATURE_LEVEL MaxSupportedFeatureLevel;
};

enum D3D12_SHADER_MIN_PRECISION_SUPPORT : std::int32_t {
    D3D12_SHADER_MIN_PRECISION_SUPPORT_NONE = 0,
    D3D12_SHADER_MIN_PRECISION_SUPPORT_10_BIT = 0x1,
    D3D12_SHADER_MIN_PRECISION_SUPPORT_16_BIT = 0x2,
};

enum D3D12_TILED_RESOURCES_TIER : std::int32_t {
    D3D12_TILED_RESOURCES_TIER_NOT_SUPPORTED = 0,
    D3D12_TILED_RESOURCES_TIER_1 = 1,
    D3D12_TILED_RESOURCES_TIER_2 = 2,
    D3D12_TILED_RESOURCES_TIER_3 = 3,
};

enum D3D12_RESOURCE_BINDING_TIER : std::int32_t {
    D3D12_RESOURCE_BINDING_TIER_1 = 1,
    D3D12_RESOURCE_BINDING_TIER_2 = 2,
    D3D12_RESOURCE_BINDING_TIER_3 = 3,
};

enum D3D12_CONSERVATIVE_RASTERIZATION_TIER : std::int32_t {
    D3D12_CONSERVATIVE_RASTERIZATION_TIER_NOT_SUPPORTED = 0,
    D3D12_CONSERVATIVE_RASTERIZATION_TIER_1 = 1,
    D3D12_CONSERVATIVE_RASTERIZATION_TIER_2 = 2,
    D3D12_CONSERVATIVE_RASTERIZATION_TIER_3 = 3,
};

enum D3D12_CROSS_NODE_SHARING_TIER : std::int32_t {
    D3D12_CROSS_NODE_SHARING_TIER_NOT_SUPPORTED = 0,
    D3D12_CROSS_NODE_SHARING_TIER_1_EMULATED = 1,
    D3D12_CROSS_NODE_SHARING_TIER_1 = 2,
    D3D12_CROSS_NODE_SHARING_TIER_2 = 3,
    D3D12_CROSS_NODE_SHARING_TIER_3 = 4,
};

enum D3D12_RESOURCE_HEAP_TIER : std::int32_t {
    D3D12_RESOURCE_HEAP_TIER_1 = 1,
    D3D12_RESOURCE_HEAP_TIER_2 = 2,
};

struct D3D12_FEATURE_DATA_D3D12_OPTIONS {
    BOOL DoublePrecisionFloatShaderOps;
    BOOL OutputMergerLogicOp;
    D3D12_SHADER_MIN_PRECISION_SUPPORT MinPrecisionSupport;
    D3D12_TILED_RESOURCES_TIER TiledResourcesTier;
    D3D12_RESOURCE_BINDING_TIER ResourceBindingTier;
    BOOL PSSpecifiedStencilRefSupported;
    BOOL TypedUAVLoadAdditionalFormats;
    BOOL ROVsSupported;
    D3D12_CONSERVATIVE_RASTERIZATION_TIER ConservativeRasterizationTier;
    UINT MaxGPUVirtualAddressBitsPerResource;
    BOOL StandardSwizzle64KBSupported;
    D3D12_CROSS_NODE_SHARING_TIER CrossNodeSharingTier;
    BOOL CrossAdapterRowMajorTextureSupported;
    BOOL VPAndRTArrayIndexFromAnyShaderFeedingRasterizerSupportedWithoutGSEmulation;
    D3D12_RESOURCE_HEAP_TIER ResourceHeapTier;
};
// Programs size the query by the record, so it keeps the platform's layout.
static_assert(sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS) == 60);

struct D3D12_FEATURE_DATA_ARCHITECTURE {
    UINT NodeIndex;
    BOOL TileBasedRenderer;
    BOOL UMA;
    BOOL CacheCoherentUMA;
};

// ---- heaps and resources ----------------------------------------------------------------
enum D3D12_HEAP_TYPE : std::int32_t {
    D3D12_HEAP_TYPE_DEFAULT = 1,
    D3D12_HEAP_TYPE_UPLOAD = 2,
    D3D12_HEAP_TYPE_READBACK = 3,
    D3D12_HEAP_TYPE_CUSTOM = 4,
};

enum D3D12_CPU_PAGE_PROPERTY : std::int32_t {
    D3D12_CPU_PAGE_PROPERTY_UNKNOWN = 0,
    D3D12_CPU_PAGE_PROPERTY_NOT_AVAILABLE = 1,
    D3D12_CPU_PAGE_PROPERTY_WRITE_COMBINE = 2,
    D3D12_CPU_PAGE_PROPERTY_WRITE_BACK = 3,
};

enum D3D12_MEMORY_POOL : std::int32_t {
    D3D12_MEMORY_POOL_UNKNOWN = 0,
    D3D12_MEMORY_POOL_L0 = 1,
    D3D12_MEMORY_POOL_L1 = 2,
};

struct D3D12_HEAP_PROPERTIES {
    D3D12_HEAP_TYPE Type;
    D3D12_CPU_PAGE_PROPERTY CPUPageProperty;
    D3D12_MEMORY_POOL MemoryPoolPreference;
    UINT CreationNodeMask;
    UINT VisibleNodeMask;
};

enum D3D12_HEAP_FLAGS : std::uint32_t {
    D3D12_HEAP_FLAG_NONE = 0,
    D3D12_HEAP_FLAG_SHARED = 0x1,
    D3D12_HEAP_FLAG_DENY_BUFFERS = 0x4,
    D3D12_HEAP_FLAG_SHARED_CROSS_ADAPTER = 0x20,
    D3D12_HEAP_FLAG_DENY_RT_DS_TEXTURES = 0x40,
    D3D12_HEAP_FLAG_DENY_NON_RT_DS_TEXTURES = 0x80,
};

struct D3D12_HEAP_DESC {
    UINT64 SizeInBytes;
    D3D12_HEAP_PROPERTIES Properties;
    UINT64 Alignment;
    D3D12_HEAP_FLAGS Flags;
};

constexpr UINT64 D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT = 65536;
constexpr UINT64 D3D12_DEFAULT_MSAA_RESOURCE_PLACEMENT_ALIGNMENT = 4194304;

enum D3D12_RESOURCE_DIMENSION : std::int32_t {
    D3D12_RESOURCE_DIMENSION_UNKNOWN = 0,
    D3D12_RESOURCE_DIMENSION_BUFFER = 1,
    D3D12_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D12_RESOURCE_DIMENSION_TEXTURE2D = 3,
    D3D12_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

enum D3D12_TEXTURE_LAYOUT : std::int32_t {
    D3D12_TEXTURE_LAYOUT_UNKNOWN = 0,
    D3D12_TEXTURE_LAYOUT_ROW_MAJOR = 1,
    D3D12_TEXTURE_LAYOUT_64KB_UNDEFINED_SWIZZLE = 2,
    D3D12_TEXTURE_LAYOUT_64KB_STANDARD_SWIZZLE = 3,
};

enum D3D12_RESOURCE_FLAGS : std::uint32_t {
    D3D12_RESOURCE_FLAG_NONE = 0,
    D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET = 0x1,
    D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL = 0x2,
    D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS = 0x4,
    D3D12_RESOURCE_FLAG_DENY_SHADER_RESOURCE = 0x8,
    D3D12_RESOURCE_FLAG_ALLOW_CROSS_ADAPTER = 0x10,
    D3D12_RESOURCE_FLAG_ALLOW_SIMULTANEOUS_ACCESS = 0x20,
};

enum D3D12_RESOURCE_STATES : std::uint32_t {
    D3D12_RESOURCE_STATE_COMMON = 0,
    D3D12_RESOURCE_STATE_PRESENT = 0,
    D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER = 0x1,
    D3D12_RESOURCE_STATE_INDEX_BUFFER = 0x2,
    D3D12_RESOURCE_STATE_RENDER_TARGET = 0x4,
    D3D12_RESOURCE_STATE_UNORDERED_ACCESS = 0x8,
    D3D12_RESOURCE_STATE_DEPTH_WRITE = 0x10,
    D3D12_RESOURCE_STATE_DEPTH_READ = 0x20,
    D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE = 0x40,
    D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE = 0x80,
    D3D12_RESOURCE_STATE_STREAM_OUT = 0x100,
    D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT = 0x200,
    D3D12_RESOURCE_STATE_COPY_DEST = 0x400,
    D3D12_RESOURCE_STATE_COPY_SOURCE = 0x800,
    D3D12_RESOURCE_STATE_GENERIC_READ = 0xac3,

    // Predication shares the indirect-argument bit.
    D3D12_RESOURCE_STATE_PREDICATION = 0x200,
    D3D12_RESOURCE_STATE_RESOLVE_DEST = 0x1000,
    D3D12_RESOURCE_STATE_RESOLVE_SOURCE = 0x2000,
    D3D12_RESOURCE_STATE_VIDEO_DECODE_READ = 0x10000,
    D3D12_RESOURCE_STATE_VIDEO_DECODE_WRITE = 0x20000,
    D3D12_RESOURCE_STATE_VIDEO_PROCESS_READ = 0x40000,
    D3D12_RESOURCE_STATE_VIDEO_PROCESS_WRITE = 0x80000,
    D3D12_RESOURCE_STATE_VIDEO_ENCODE_READ = 0x200000,
    D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE = 0x400000,
    D3D12_RESOURCE_STATE_VIDEO_ENCODE_WRITE = 0x800000,
    D3D12_RESOURCE_STATE_SHADING_RATE_SOURCE = 0x1000000,
};

struct D3D12_RESOURCE_DESC {
    D3D12_RESOURCE_DIMENSION Dimension;
    UINT64 Alignment;
    UINT64 Width;
    UINT Height;
    UINT16 DepthOrArraySize;
    UINT16 MipLevels;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D12_TEXTURE_LAYOUT Layout;
    D3D12_RESOURCE_FLAGS Flags;
};

struct D3D12_DEPTH_STENCIL_VALUE {
    FLOAT Depth;
    UINT8 Stencil;
};

struct D3D12_CLEAR_VALUE {
    DXGI_FORMAT Format;
    union {
        FLOAT Color[4];
        D3D12_DEPTH_STENCIL_VALUE DepthStencil;
    };
};

struct D3D12_RANGE {
    SIZE_T Begin;
    SIZE_T End;
};

struct D3D12_SUBRESOURCE_FOOTPRINT {
    DXGI_FORMAT Format;
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT RowPitch;
};

struct D3D12_PLACED_SUBRESOURCE_FOOTPRINT {
    UINT64 Offset;
    D3D12_SUBRESOURCE_FOOTPRINT Footprint;
};

struct D3D12_RESOURCE_ALLOCATION_INFO {
    UINT64 SizeInBytes;
    UINT64 Alignment;
};

// The sampler-feedback mip region of a feedback texture (zero: none).
struct D3D12_MIP_REGION {
    UINT Width;
    UINT Height;
    UINT Depth;
};

struct D3D12_RESOURCE_DESC1 {
    D3D12_RESOURCE_DIMENSION Dimension;
    UINT64 Alignment;
    UINT64 Width;
    UINT Height;
    UINT16 DepthOrArraySize;
    UINT16 MipLevels;
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D12_TEXTURE_LAYOUT Layout;
    D3D12_RESOURCE_FLAGS Flags;
    D3D12_MIP_REGION SamplerFeedbackMipRegion;
};

struct D3D12_RESOURCE_ALLOCATION_INFO1 {
    UINT64 Offset;
    UINT64 Alignment;
    UINT64 SizeInBytes;
};

// ---- tiled resources ----------------------------------------------------------------------
struct D3D12_PACKED_MIP_INFO {
    UINT8 NumStandardMips;
    UINT8 NumPackedMips;
    UINT NumTilesForPackedMips;
    UINT StartTileIndexInOverallResource;
};

struct D3D12_TILE_SHAPE {
    UINT WidthInTexels;
    UINT HeightInTexels;
    UINT DepthInTexels;
};

struct D3D12_SUBRESOURCE_TILING {
    UINT WidthInTiles;
    UINT16 HeightInTiles;
    UINT16 DepthInTiles;
    UINT StartTileIndexInOverallResource;
};

// The start tile of a mip that lives in the packed tail.
constexpr UINT D3D12_PACKED_TILE = 0xffffffff;
constexpr UINT64 D3D12_TILED_RESOURCE_TILE_SIZE_IN_BYTES = 65536;

constexpr UINT D3D12_TEXTURE_DATA_PITCH_ALIGNMENT = 256;
constexpr UINT D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT = 512;

enum D3D12_FENCE_FLAGS : std::uint32_t {
    D3D12_FENCE_FLAG_NONE = 0,
    D3D12_FENCE_FLAG_SHARED = 0x1,
    D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER = 0x2,
};

// ---- pipeline state descriptions ------------------------------------------------------------
enum D3D12_INPUT_CLASSIFICATION : std::int32_t {
    D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA = 0,
    D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA = 1,
};

struct D3D12_INPUT_ELEMENT_DESC {
    LPCSTR SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D12_INPUT_CLASSIFICATION InputSlotClass;
    UINT InstanceDataStepRate;
};

struct D3D12_INPUT_LAYOUT_DESC {
    const D3D12_INPUT_ELEMENT_DESC* pInputElementDescs;
    UINT NumElements;
};

enum D3D12_FILL_MODE : std::int32_t {
    D3D12_FILL_MODE_WIREFRAME = 2,
    D3D12_FILL_MODE_SOLID = 3,
};

enum D3D12_CULL_MODE : std::int32_t {
    D3D12_CULL_MODE_NONE = 1,
    D3D12_CULL_MODE_FRONT = 2,
    D3D12_CULL_MODE_BACK = 3,
};

enum D3D12_CONSERVATIVE_RASTERIZATION_MODE : std::int32_t {
    D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF = 0,
    D3D12_CONSERVATIVE_RASTERIZATION_MODE_ON = 1,
};

struct D3D12_RASTERIZER_DESC {
    D3D12_FILL_MODE FillMode;
    D3D12_CULL_MODE CullMode;
    BOOL FrontCounterClockwise;
    INT DepthBias;
    FLOAT DepthBiasClamp;
    FLOAT SlopeScaledDepthBias;
    BOOL DepthClipEnable;
    BOOL MultisampleEnable;
    BOOL AntialiasedLineEnable;
    UINT ForcedSampleCount;
    D3D12_CONSERVATIVE_RASTERIZATION_MODE ConservativeRaster;
};

// Blend factors and operations keep their platform numbers; the engine
// passes them through unchanged.
using D3D12_BLEND = std::int32_t;
using D3D12_BLEND_OP = std::int32_t;

constexpr D3D12_BLEND D3D12_BLEND_ZERO = 1;
constexpr D3D12_BLEND D3D12_BLEND_ONE = 2;
constexpr D3D12_BLEND D3D12_BLEND_SRC_COLOR = 3;
constexpr D3D12_BLEND D3D12_BLEND_INV_SRC_COLOR = 4;
constexpr D3D12_BLEND D3D12_BLEND_SRC_ALPHA = 5;
constexpr D3D12_BLEND D3D12_BLEND_INV_SRC_ALPHA = 6;
constexpr D3D12_BLEND D3D12_BLEND_DEST_ALPHA = 7;
constexpr D3D12_BLEND D3D12_BLEND_INV_DEST_ALPHA = 8;
constexpr D3D12_BLEND D3D12_BLEND_DEST_COLOR = 9;
constexpr D3D12_BLEND D3D12_BLEND_INV_DEST_COLOR = 10;
constexpr D3D12_BLEND D3D12_BLEND_SRC_ALPHA_SAT = 11;
constexpr D3D12_BLEND D3D12_BLEND_BLEND_FACTOR = 14;
constexpr D3D12_BLEND D3D12_BLEND_INV_BLEND_FACTOR = 15;
constexpr D3D12_BLEND D3D12_BLEND_SRC1_COLOR = 16;
constexpr D3D12_BLEND D3D12_BLEND_INV_SRC1_COLOR = 17;
constexpr D3D12_BLEND D3D12_BLEND_SRC1_ALPHA = 18;
constexpr D3D12_BLEND D3D12_BLEND_INV_SRC1_ALPHA = 19;

constexpr D3D12_BLEND_OP D3D12_BLEND_OP_ADD = 1;
constexpr D3D12_BLEND_OP D3D12_BLEND_OP_SUBTRACT = 2;
constexpr D3D12_BLEND_OP D3D12_BLEND_OP_REV_SUBTRACT = 3;
constexpr D3D12_BLEND_OP D3D12_BLEND_OP_MIN = 4;
constexpr D3D12_BLEND_OP D3D12_BLEND_OP_MAX = 5;

enum D3D12_LOGIC_OP : std::int32_t {
    D3D12_LOGIC_OP_CLEAR = 0,
    D3D12_LOGIC_OP_SET = 1,
    D3D12_LOGIC_OP_COPY = 2,
    D3D12_LOGIC_OP_COPY_INVERTED = 3,
    D3D12_LOGIC_OP_NOOP = 4,
};

struct D3D12_RENDER_TARGET_BLEND_DESC {
    BOOL BlendEnable;
    BOOL LogicOpEnable;
    D3D12_BLEND SrcBlend;
    D3D12_BLEND DestBlend;
    D3D12_BLEND_OP BlendOp;
    D3D12_BLEND SrcBlendAlpha;
    D3D12_BLEND DestBlendAlpha;
    D3D12_BLEND_OP BlendOpAlpha;
    D3D12_LOGIC_OP LogicOp;
    UINT8 RenderTargetWriteMask;
};

struct D3D12_BLEND_DESC {
    BOOL AlphaToCoverageEnable;
    BOOL IndependentBlendEnable;
    D3D12_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

enum D3D12_DEPTH_WRITE_MASK : std::int32_t {
    D3D12_DEPTH_WRITE_MASK_ZERO = 0,
    D3D12_DEPTH_WRITE_MASK_ALL = 1,
};

using D3D12_COMPARISON_FUNC = std::int32_t;
using D3D12_STENCIL_OP = std::int32_t;

constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_NEVER = 1;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_LESS = 2;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_EQUAL = 3;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_LESS_EQUAL = 4;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_GREATER = 5;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_NOT_EQUAL = 6;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_GREATER_EQUAL = 7;
constexpr D3D12_COMPARISON_FUNC D3D12_COMPARISON_FUNC_ALWAYS = 8;

struct D3D12_DEPTH_STENCILOP_DESC {
    D3D12_STENCIL_OP StencilFailOp;
    D3D12_STENCIL_OP StencilDepthFailOp;
    D3D12_STENCIL_OP StencilPassOp;
    D3D12_COMPARISON_FUNC StencilFunc;
};

struct D3D12_DEPTH_STENCIL_DESC {
    BOOL DepthEnable;
    D3D12_DEPTH_WRITE_MASK DepthWriteMask;
    D3D12_COMPARISON_FUNC DepthFunc;
    BOOL StencilEnable;
    UINT8 StencilReadMask;
    UINT8 StencilWriteMask;
    D3D12_DEPTH_STENCILOP_DESC FrontFace;
    D3D12_DEPTH_STENCILOP_DESC BackFace;
};

using D3D12_FILTER = std::int32_t;
using D3D12_TEXTURE_ADDRESS_MODE = std::int32_t;

constexpr D3D12_FILTER D3D12_FILTER_MIN_MAG_MIP_POINT = 0;
constexpr D3D12_FILTER D3D12_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x1;
constexpr D3D12_FILTER D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14;
constexpr D3D12_FILTER D3D12_FILTER_MIN_MAG_MIP_LINEAR = 0x15;
constexpr D3D12_FILTER D3D12_FILTER_ANISOTROPIC = 0x55;
constexpr D3D12_FILTER D3D12_FILTER_COMPARISON_MIN_MAG_MIP_POINT = 0x80;
constexpr D3D12_FILTER D3D12_FILTER_COMPARISON_MIN_MAG_POINT_MIP_LINEAR = 0x81;
constexpr D3D12_FILTER D3D12_FILTER_COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 0x91;
constexpr D3D12_FILTER D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT = 0x94;
constexpr D3D12_FILTER D3D12_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR = 0x95;
constexpr D3D12_FILTER D3D12_FILTER_COMPARISON_ANISOTROPIC = 0xd5;

constexpr D3D12_TEXTURE_ADDRESS_MODE D3D12_TEXTURE_ADDRESS_MODE_WRAP = 1;
constexpr D3D12_TEXTURE_ADDRESS_MODE D3D12_TEXTURE_ADDRESS_MODE_MIRROR = 2;
constexpr D3D12_TEXTURE_ADDRESS_MODE D3D12_TEXTURE_ADDRESS_MODE_CLAMP = 3;
constexpr D3D12_TEXTURE_ADDRESS_MODE D3D12_TEXTURE_ADDRESS_MODE_BORDER = 4;
constexpr D3D12_TEXTURE_ADDRESS_MODE D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE = 5;

struct D3D12_SAMPLER_DESC {
    D3D12_FILTER Filter;
    D3D12_TEXTURE_ADDRESS_MODE AddressU;
    D3D12_TEXTURE_ADDRESS_MODE AddressV;
    D3D12_TEXTURE_ADDRESS_MODE AddressW;
    FLOAT MipLODBias;
    UINT MaxAnisotropy;
    D3D12_COMPARISON_FUNC ComparisonFunc;
    FLOAT BorderColor[4];
    FLOAT MinLOD;
    FLOAT MaxLOD;
};

// ---- pipeline state objects ---------------------------------------------------------------------
struct D3D12_SHADER_BYTECODE {
    const void* pShaderBytecode;
    SIZE_T BytecodeLength;
};

struct D3D12_SO_DECLARATION_ENTRY {
    UINT Stream;
    LPCSTR SemanticName;
    UINT SemanticIndex;
    BYTE StartComponent;
    BYTE ComponentCount;
    BYTE OutputSlot;
};

struct D3D12_STREAM_OUTPUT_DESC {
    const D3D12_SO_DECLARATION_ENTRY* pSODeclaration;
    UINT NumEntries;
    const UINT* pBufferStrides;
    UINT NumStrides;
    UINT RasterizedStream;
};

enum D3D12_PRIMITIVE_TOPOLOGY_TYPE : std::int32_t {
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED = 0,
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT = 1,
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE = 2,
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE = 3,
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH = 4,
};

enum D3D12_INDEX_BUFFER_STRIP_CUT_VALUE : std::int32_t {
    D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED = 0,
    D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF = 1,
    D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFFFFFF = 2,
};

struct D3D12_CACHED_PIPELINE_STATE {
    const void* pCachedBlob;
    SIZE_T CachedBlobSizeInBytes;
};

enum D3D12_PIPELINE_STATE_FLAGS : std::uint32_t {
    D3D12_PIPELINE_STATE_FLAG_NONE = 0,
};

class ID3D12RootSignature;

struct D3D12_GRAPHICS_PIPELINE_STATE_DESC {
    ID3D12RootSignature* pRootSignature;
    D3D12_SHADER_BYTECODE VS;
    D3D12_SHADER_BYTECODE PS;
    D3D12_SHADER_BYTECODE DS;
    D3D12_SHADER_BYTECODE HS;
    D3D12_SHADER_BYTECODE GS;
    D3D12_STREAM_OUTPUT_DESC StreamOutput;
    D3D12_BLEND_DESC BlendState;
    UINT SampleMask;
    D3D12_RASTERIZER_DESC RasterizerState;
    D3D12_DEPTH_STENCIL_DESC DepthStencilState;
    D3D12_INPUT_LAYOUT_DESC InputLayout;
    D3D12_INDEX_BUFFER_STRIP_CUT_VALUE IBStripCutValue;
    D3D12_PRIMITIVE_TOPOLOGY_TYPE PrimitiveTopologyType;
    UINT NumRenderTargets;
    DXGI_FORMAT RTVFormats[8];
    DXGI_FORMAT DSVFormat;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT NodeMask;
    D3D12_CACHED_PIPELINE_STATE CachedPSO;
    D3D12_PIPELINE_STATE_FLAGS Flags;
};

struct D3D12_COMPUTE_PIPELINE_STATE_DESC {
    ID3D12RootSignature* pRootSignature;
    D3D12_SHADER_BYTECODE CS;
    UINT NodeMask;
    D3D12_CACHED_PIPELINE_STATE CachedPSO;
    D3D12_PIPELINE_STATE_FLAGS Flags;
};

// ---- view descriptions -------------------------------------------------------------------------
enum D3D12_RTV_DIMENSION : std::int32_t {
    D3D12_RTV_DIMENSION_UNKNOWN = 0,
    D3D12_RTV_DIMENSION_BUFFER = 1,
    D3D12_RTV_DIMENSION_TEXTURE1D = 2,
    D3D12_RTV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D12_RTV_DIMENSION_TEXTURE2D = 4,
    D3D12_RTV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D12_RTV_DIMENSION_TEXTURE2DMS = 6,
    D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D12_RTV_DIMENSION_TEXTURE3D = 8,
};

struct D3D12_TEX2D_RTV {
    UINT MipSlice;
    UINT PlaneSlice;
};
struct D3D12_TEX2D_ARRAY_RTV {
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
    UINT PlaneSlice;
};
struct D3D12_TEX2DMS_RTV {
    UINT UnusedField_NothingToDefine;
};
struct D3D12_TEX2DMS_ARRAY_RTV {
    UINT FirstArraySlice;
    UINT ArraySize;
};
struct D3D12_TEX3D_RTV {
    UINT MipSlice;
    UINT FirstWSlice;
    UINT WSize;
};

struct D3D12_RENDER_TARGET_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D12_RTV_DIMENSION ViewDimension;
    union {
        D3D12_TEX2D_RTV Texture2D;
        D3D12_TEX2D_ARRAY_RTV Texture2DArray;
        D3D12_TEX2DMS_RTV Texture2DMS;
        D3D12_TEX2DMS_ARRAY_RTV Texture2DMSArray;
        D3D12_TEX3D_RTV Texture3D;
    };
};

enum D3D12_DSV_DIMENSION : std::int32_t {
    D3D12_DSV_DIMENSION_UNKNOWN = 0,
    D3D12_DSV_DIMENSION_TEXTURE1D = 1,
    D3D12_DSV_DIMENSION_TEXTURE1DARRAY = 2,
    D3D12_DSV_DIMENSION_TEXTURE2D = 3,
    D3D12_DSV_DIMENSION_TEXTURE2DARRAY = 4,
    D3D12_DSV_DIMENSION_TEXTURE2DMS = 5,
    D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY = 6,
};

enum D3D12_DSV_FLAGS : std::uint32_t {
    D3D12_DSV_FLAG_NONE = 0,
    D3D12_DSV_FLAG_READ_ONLY_DEPTH = 0x1,
    D3D12_DSV_FLAG_READ_ONLY_STENCIL = 0x2,
};

struct D3D12_TEX2D_DSV {
    UINT MipSlice;
};
struct D3D12_TEX2D_ARRAY_DSV {
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
};
struct D3D12_TEX2DMS_DSV {
    UINT UnusedField_NothingToDefine;
};
struct D3D12_TEX2DMS_ARRAY_DSV {
    UINT FirstArraySlice;
    UINT ArraySize;
};

struct D3D12_DEPTH_STENCIL_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D12_DSV_DIMENSION ViewDimension;
    D3D12_DSV_FLAGS Flags;
    union {
        D3D12_TEX2D_DSV Texture2D;
        D3D12_TEX2D_ARRAY_DSV Texture2DArray;
        D3D12_TEX2DMS_DSV Texture2DMS;
        D3D12_TEX2DMS_ARRAY_DSV Texture2DMSArray;
    };
};

enum D3D12_SRV_DIMENSION : std::int32_t {
    D3D12_SRV_DIMENSION_UNKNOWN = 0,
    D3D12_SRV_DIMENSION_BUFFER = 1,
    D3D12_SRV_DIMENSION_TEXTURE1D = 2,
    D3D12_SRV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D12_SRV_DIMENSION_TEXTURE2D = 4,
    D3D12_SRV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D12_SRV_DIMENSION_TEXTURE2DMS = 6,
    D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D12_SRV_DIMENSION_TEXTURE3D = 8,
    D3D12_SRV_DIMENSION_TEXTURECUBE = 9,
    D3D12_SRV_DIMENSION_TEXTURECUBEARRAY = 10,
    D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE = 11,
};

enum D3D12_BUFFER_SRV_FLAGS : std::uint32_t {
    D3D12_BUFFER_SRV_FLAG_NONE = 0,
    D3D12_BUFFER_SRV_FLAG_RAW = 0x1,
};

constexpr UINT D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING = 0x1688;

struct D3D12_BUFFER_SRV {
    UINT64 FirstElement;
    UINT NumElements;
    UINT StructureByteStride;
    D3D12_BUFFER_SRV_FLAGS Flags;
};
struct D3D12_TEX1D_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_TEX1D_ARRAY_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT FirstArraySlice;
    UINT ArraySize;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_TEX2D_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT PlaneSlice;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_TEX2D_ARRAY_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT FirstArraySlice;
    UINT ArraySize;
    UINT PlaneSlice;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_TEX2DMS_SRV {
    UINT UnusedField_NothingToDefine;
};
struct D3D12_TEX2DMS_ARRAY_SRV {
    UINT FirstArraySlice;
    UINT ArraySize;
};
struct D3D12_TEX3D_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_TEXCUBE_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_TEXCUBE_ARRAY_SRV {
    UINT MostDetailedMip;
    UINT MipLevels;
    UINT First2DArrayFace;
    UINT NumCubes;
    FLOAT ResourceMinLODClamp;
};
struct D3D12_RAYTRACING_ACCELERATION_STRUCTURE_SRV {
    D3D12_GPU_VIRTUAL_ADDRESS Location;
};

struct D3D12_SHADER_RESOURCE_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D12_SRV_DIMENSION ViewDimension;
    UINT Shader4ComponentMapping;
    union {
        D3D12_BUFFER_SRV Buffer;
        D3D12_TEX1D_SRV Texture1D;
        D3D12_TEX1D_ARRAY_SRV Texture1DArray;
        D3D12_TEX2D_SRV Texture2D;
        D3D12_TEX2D_ARRAY_SRV Texture2DArray;
        D3D12_TEX2DMS_SRV Texture2DMS;
        D3D12_TEX2DMS_ARRAY_SRV Texture2DMSArray;
        D3D12_TEX3D_SRV Texture3D;
        D3D12_TEXCUBE_SRV TextureCube;
        D3D12_TEXCUBE_ARRAY_SRV TextureCubeArray;
        D3D12_RAYTRACING_ACCELERATION_STRUCTURE_SRV RaytracingAccelerationStructure;
    };
};

enum D3D12_UAV_DIMENSION : std::int32_t {
    D3D12_UAV_DIMENSION_UNKNOWN = 0,
    D3D12_UAV_DIMENSION_BUFFER = 1,
    D3D12_UAV_DIMENSION_TEXTURE1D = 2,
    D3D12_UAV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D12_UAV_DIMENSION_TEXTURE2D = 4,
    D3D12_UAV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D12_UAV_DIMENSION_TEXTURE3D = 8,
};

enum D3D12_BUFFER_UAV_FLAGS : std::uint32_t {
    D3D12_BUFFER_UAV_FLAG_NONE = 0,
    D3D12_BUFFER_UAV_FLAG_RAW = 0x1,
};

struct D3D12_BUFFER_UAV {
    UINT64 FirstElement;
    UINT NumElements;
    UINT StructureByteStride;
    UINT64 CounterOffsetInBytes;
    D3D12_BUFFER_UAV_FLAGS Flags;
};
struct D3D12_TEX2D_UAV {
    UINT MipSlice;
    UINT PlaneSlice;
};
struct D3D12_TEX2D_ARRAY_UAV {
    UINT MipSlice;
    UINT FirstArraySlice;
    UINT ArraySize;
    UINT PlaneSlice;
};
struct D3D12_TEX3D_UAV {
    UINT MipSlice;
    UINT FirstWSlice;
    UINT WSize;
};

struct D3D12_UNORDERED_ACCESS_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D12_UAV_DIMENSION ViewDimension;
    union {
        D3D12_BUFFER_UAV Buffer;
        D3D12_TEX2D_UAV Texture2D;
        D3D12_TEX2D_ARRAY_UAV Texture2DArray;
        D3D12_TEX3D_UAV Texture3D;
    };
};

struct D3D12_CONSTANT_BUFFER_VIEW_DESC {
    D3D12_GPU_VIRTUAL_ADDRESS BufferLocation;
    UINT SizeInBytes;
};

// ---- descriptor heaps ----------------------------------------------------------------------------
enum D3D12_DESCRIPTOR_HEAP_TYPE : std::int32_t {
    D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV = 0,
    D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER = 1,
    D3D12_DESCRIPTOR_HEAP_TYPE_RTV = 2,
    D3D12_DESCRIPTOR_HEAP_TYPE_DSV = 3,
    D3D12_DESCRIPTOR_HEAP_TYPE_NUM_TYPES = 4,
};

enum D3D12_DESCRIPTOR_HEAP_FLAGS : std::uint32_t {
    D3D12_DESCRIPTOR_HEAP_FLAG_NONE = 0,
    D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE = 0x1,
};

struct D3D12_DESCRIPTOR_HEAP_DESC {
    D3D12_DESCRIPTOR_HEAP_TYPE Type;
    UINT NumDescriptors;
    D3D12_DESCRIPTOR_HEAP_FLAGS Flags;
    UINT NodeMask;
};

struct D3D12_CPU_DESCRIPTOR_HANDLE {
    SIZE_T ptr;
};
struct D3D12_GPU_DESCRIPTOR_HANDLE {
    UINT64 ptr;
};

// ---- root signatures -------------------------------------------------------------------------------
enum D3D12_DESCRIPTOR_RANGE_TYPE : std::int32_t {
    D3D12_DESCRIPTOR_RANGE_TYPE_SRV = 0,
    D3D12_DESCRIPTOR_RANGE_TYPE_UAV = 1,
    D3D12_DESCRIPTOR_RANGE_TYPE_CBV = 2,
    D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER = 3,
};

constexpr UINT D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND = 0xffffffff;

struct D3D12_DESCRIPTOR_RANGE {
    D3D12_DESCRIPTOR_RANGE_TYPE RangeType;
    UINT NumDescriptors;
    UINT BaseShaderRegister;
    UINT RegisterSpace;
    UINT OffsetInDescriptorsFromTableStart;
};

struct D3D12_ROOT_DESCRIPTOR_TABLE {
    UINT NumDescriptorRanges;
    const D3D12_DESCRIPTOR_RANGE* pDescriptorRanges;
};
struct D3D12_ROOT_CONSTANTS {
    UINT ShaderRegister;
    UINT RegisterSpace;
    UINT Num32BitValues;
};
struct D3D12_ROOT_DESCRIPTOR {
    UINT ShaderRegister;
    UINT RegisterSpace;
};

enum D3D12_ROOT_PARAMETER_TYPE : std::int32_t {
    D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE = 0,
    D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS = 1,
    D3D12_ROOT_PARAMETER_TYPE_CBV = 2,
    D3D12_ROOT_PARAMETER_TYPE_SRV = 3,
    D3D12_ROOT_PARAMETER_TYPE_UAV = 4,
};

enum D3D12_SHADER_VISIBILITY : std::int32_t {
    D3D12_SHADER_VISIBILITY_ALL = 0,
    D3D12_SHADER_VISIBILITY_VERTEX = 1,
    D3D12_SHADER_VISIBILITY_HULL = 2,
    D3D12_SHADER_VISIBILITY_DOMAIN = 3,
    D3D12_SHADER_VISIBILITY_GEOMETRY = 4,
    D3D12_SHADER_VISIBILITY_PIXEL = 5,
};

struct D3D12_ROOT_PARAMETER {
    D3D12_ROOT_PARAMETER_TYPE ParameterType;
    union {
        D3D12_ROOT_DESCRIPTOR_TABLE DescriptorTable;
        D3D12_ROOT_CONSTANTS Constants;
        D3D12_ROOT_DESCRIPTOR Descriptor;
    };
    D3D12_SHADER_VISIBILITY ShaderVisibility;
};

enum D3D12_STATIC_BORDER_COLOR : std::int32_t {
    D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK = 0,
    D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK = 1,
    D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE = 2,
};

struct D3D12_STATIC_SAMPLER_DESC {
    D3D12_FILTER Filter;
    D3D12_TEXTURE_ADDRESS_MODE AddressU;
    D3D12_TEXTURE_ADDRESS_MODE AddressV;
    D3D12_TEXTURE_ADDRESS_MODE AddressW;
    FLOAT MipLODBias;
    UINT MaxAnisotropy;
    D3D12_COMPARISON_FUNC ComparisonFunc;
    D3D12_STATIC_BORDER_COLOR BorderColor;
    FLOAT MinLOD;
    FLOAT MaxLOD;
    UINT ShaderRegister;
    UINT RegisterSpace;
    D3D12_SHADER_VISIBILITY ShaderVisibility;
};

enum D3D12_ROOT_SIGNATURE_FLAGS : std::uint32_t {
    D3D12_ROOT_SIGNATURE_FLAG_NONE = 0,
    D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT = 0x1,
    D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE = 0x80,
};

struct D3D12_ROOT_SIGNATURE_DESC {
    UINT NumParameters;
    const D3D12_ROOT_PARAMETER* pParameters;
    UINT NumStaticSamplers;
    const D3D12_STATIC_SAMPLER_DESC* pStaticSamplers;
    D3D12_ROOT_SIGNATURE_FLAGS Flags;
};

enum D3D_ROOT_SIGNATURE_VERSION : std::int32_t {
    D3D_ROOT_SIGNATURE_VERSION_1 = 0x1,
    D3D_ROOT_SIGNATURE_VERSION_1_0 = 0x1,
    D3D_ROOT_SIGNATURE_VERSION_1_1 = 0x2,
};

// Version 1.1 of the description: ranges and root descriptors carry flags
// that say how long the descriptors and the data they point at stay as
// they were when bound.
enum D3D12_DESCRIPTOR_RANGE_FLAGS : std::uint32_t {
    D3D12_DESCRIPTOR_RANGE_FLAG_NONE = 0,
    D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE = 0x1,
    D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE = 0x2,
    D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE = 0x4,
    D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC = 0x8,
};
constexpr D3D12_DESCRIPTOR_RANGE_FLAGS operator|(D3D12_DESCRIPTOR_RANGE_FLAGS a, D3D12_DESCRIPTOR_RANGE_FLAGS b) {
    return static_cast<D3D12_DESCRIPTOR_RANGE_FLAGS>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

enum D3D12_ROOT_DESCRIPTOR_FLAGS : std::uint32_t {
    D3D12_ROOT_DESCRIPTOR_FLAG_NONE = 0,
    D3D12_ROOT_DESCRIPTOR_FLAG_DATA_VOLATILE = 0x2,
    D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE = 0x4,
    D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC = 0x8,
};

// A range of this many descriptors runs to the end of the heap.
inline constexpr UINT D3D12_DESCRIPTOR_RANGE_UNBOUNDED = 0xffffffffu;

struct D3D12_DESCRIPTOR_RANGE1 {
    D3D12_DESCRIPTOR_RANGE_TYPE RangeType;
    UINT NumDescriptors;
    UINT BaseShaderRegister;
    UINT RegisterSpace;
    D3D12_DESCRIPTOR_RANGE_FLAGS Flags;
    UINT OffsetInDescriptorsFromTableStart;
};

struct D3D12_ROOT_DESCRIPTOR_TABLE1 {
    UINT NumDescriptorRanges;
    const D3D12_DESCRIPTOR_RANGE1* pDescriptorRanges;
};

struct D3D12_ROOT_DESCRIPTOR1 {
    UINT ShaderRegister;
    UINT RegisterSpace;
    D3D12_ROOT_DESCRIPTOR_FLAGS Flags;
};

struct D3D12_ROOT_PARAMETER1 {
    D3D12_ROOT_PARAMETER_TYPE ParameterType;
    union {
        D3D12_ROOT_DESCRIPTOR_TABLE1 DescriptorTable;
        D3D12_ROOT_CONSTANTS Constants;
        D3D12_ROOT_DESCRIPTOR1 Descriptor;
    };
    D3D12_SHADER_VISIBILITY ShaderVisibility;
};

struct D3D12_ROOT_SIGNATURE_DESC1 {
    UINT NumParameters;
    const D3D12_ROOT_PARAMETER1* pParameters;
    UINT NumStaticSamplers;
    const D3D12_STATIC_SAMPLER_DESC* pStaticSamplers;
    D3D12_ROOT_SIGNATURE_FLAGS Flags;
};

struct D3D12_VERSIONED_ROOT_SIGNATURE_DESC {
    D3D_ROOT_SIGNATURE_VERSION Version;
    union {
        D3D12_ROOT_SIGNATURE_DESC Desc_1_0;
        D3D12_ROOT_SIGNATURE_DESC1 Desc_1_1;
    };
};

// ---- queries and indirect arguments ----------------------------------------------------------------
enum D3D12_QUERY_HEAP_TYPE : std::int32_t {
    D3D12_QUERY_HEAP_TYPE_OCCLUSION = 0,
    D3D12_QUERY_HEAP_TYPE_TIMESTAMP = 1,
    D3D12_QUERY_HEAP_TYPE_PIPELINE_STATISTICS = 2,
    D3D12_QUERY_HEAP_TYPE_SO_STATISTICS = 3,
};

struct D3D12_QUERY_HEAP_DESC {
    D3D12_QUERY_HEAP_TYPE Type;
    UINT Count;
    UINT NodeMask;
};

enum D3D12_INDIRECT_ARGUMENT_TYPE : std::int32_t {
    D3D12_INDIRECT_ARGUMENT_TYPE_DRAW = 0,
    D3D12_INDIRECT_ARGUMENT_TYPE_DRAW_INDEXED = 1,
    D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH = 2,
    D3D12_INDIRECT_ARGUMENT_TYPE_VERTEX_BUFFER_VIEW = 3,
    D3D12_INDIRECT_ARGUMENT_TYPE_INDEX_BUFFER_VIEW = 4,
    D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT = 5,
    D3D12_INDIRECT_ARGUMENT_TYPE_CONSTANT_BUFFER_VIEW = 6,
    D3D12_INDIRECT_ARGUMENT_TYPE_SHADER_RESOURCE_VIEW = 7,
    D3D12_INDIRECT_ARGUMENT_TYPE_UNORDERED_ACCESS_VIEW = 8,
    D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH_RAYS = 9,
};

struct D3D12_INDIRECT_ARGUMENT_DESC {
    D3D12_INDIRECT_ARGUMENT_TYPE Type;
    union {
        struct {
            UINT Slot;
        } VertexBuffer;
        struct {
            UINT RootParameterIndex;
            UINT DestOffsetIn32BitValues;
            UINT Num32BitValuesToSet;
        } Constant;
        struct {
            UINT RootParameterIndex;
        } ConstantBufferView;
        struct {
            UINT RootParameterIndex;
        } ShaderResourceView;
        struct {
            UINT RootParameterIndex;
        } UnorderedAccessView;
    };
};

struct D3D12_COMMAND_SIGNATURE_DESC {
    UINT ByteStride;
    UINT NumArgumentDescs;
    const D3D12_INDIRECT_ARGUMENT_DESC* pArgumentDescs;
    UINT NodeMask;
};

// ---- debug layer and info queue -----------------------------------------------------------------------
enum D3D12_MESSAGE_SEVERITY : std::int32_t {
    D3D12_MESSAGE_SEVERITY_CORRUPTION = 0,
    D3D12_MESSAGE_SEVERITY_ERROR = 1,
    D3D12_MESSAGE_SEVERITY_WARNING = 2,
    D3D12_MESSAGE_SEVERITY_INFO = 3,
    D3D12_MESSAGE_SEVERITY_MESSAGE = 4,
};

// Categories and identifiers keep the platform's numbers; the engine only
// passes them through.
using D3D12_MESSAGE_CATEGORY = std::int32_t;
using D3D12_MESSAGE_ID = std::int32_t;

struct D3D12_MESSAGE {
    D3D12_MESSAGE_CATEGORY Category;
    D3D12_MESSAGE_SEVERITY Severity;
    D3D12_MESSAGE_ID ID;
    const char* pDescription;
    SIZE_T DescriptionByteLength;
};

struct D3D12_INFO_QUEUE_FILTER_DESC {
    UINT NumCategories;
    D3D12_MESSAGE_CATEGORY* pCategoryList;
    UINT NumSeverities;
    D3D12_MESSAGE_SEVERITY* pSeverityList;
    UINT NumIDs;
    D3D12_MESSAGE_ID* pIDList;
};

struct D3D12_INFO_QUEUE_FILTER {
    D3D12_INFO_QUEUE_FILTER_DESC AllowList;
    D3D12_INFO_QUEUE_FILTER_DESC DenyList;
};

// ---- interfaces ---------------------------------------------------------------------------------
class ID3D12Debug : public IUnknown {
public:
    virtual void EnableDebugLayer() = 0;
};

class ID3D12Debug1 : public IUnknown {
public:
    virtual void EnableDebugLayer() = 0;
    virtual void SetEnableGPUBasedValidation(BOOL enable) = 0;
};

// The newer debug interface: GPU-based validation, validation of queues
// against each other, and automatic names for objects created without one.
class ID3D12Debug6 : public ID3D12Debug {
public:
    virtual void SetEnableGPUBasedValidation(BOOL enable) = 0;
    virtual void SetEnableSynchronizedCommandQueueValidation(BOOL enable) = 0;
    virtual void SetEnableAutoName(BOOL enable) = 0;
};

// Messages the debug layer reports; a test adds its own with AddMessage.
class ID3D12InfoQueue : public IUnknown {
public:
    virtual HRESULT SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY severity, BOOL enable) = 0;
    virtual BOOL GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY severity) = 0;
    virtual HRESULT PushStorageFilter(const D3D12_INFO_QUEUE_FILTER* filter) = 0;
    virtual void PopStorageFilter() = 0;
    virtual HRESULT AddMessage(D3D12_MESSAGE_CATEGORY category, D3D12_MESSAGE_SEVERITY severity, D3D12_MESSAGE_ID id,
                               const char* description) = 0;
    virtual UINT64 GetNumStoredMessages() = 0;
    // With a null message, writes the bytes the message needs (the record
    // followed by its text) to *length and answers S_FALSE. The index counts
    // only the messages the retrieval filter lets through.
    virtual HRESULT GetMessage(UINT64 index, D3D12_MESSAGE* message, SIZE_T* length) = 0;
    // The retrieval filter decides which stored messages GetMessage and
    // GetNumStoredMessagesAllowedByRetrievalFilter see; storage is not
    // affected. An allow list with entries admits only what it names.
    virtual HRESULT AddRetrievalFilterEntries(const D3D12_INFO_QUEUE_FILTER* filter) = 0;
    virtual UINT64 GetNumStoredMessagesAllowedByRetrievalFilter() = 0;
    virtual void ClearStoredMessages() = 0;
};

// The debug name set by SetName and the WKPDID_D3DDebugObjectName private
// data are one and the same text.
class ID3D12Object : public IUnknown {
public:
    virtual HRESULT GetPrivateData(REFGUID guid, UINT* size, void* data) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, UINT size, const void* data) = 0;
    virtual HRESULT SetName(LPCWSTR name) = 0;
};
class ID3D12DeviceChild : public ID3D12Object {};
class ID3D12Pageable : public ID3D12DeviceChild {};

class ID3D12Resource : public ID3D12Pageable {
public:
    // Only resources on upload and readback heaps can be mapped; a null
    // `data` maps without returning the address.
    virtual HRESULT Map(UINT subresource, const D3D12_RANGE* read_range, void** data) = 0;
    virtual void Unmap(UINT subresource, const D3D12_RANGE* written_range) = 0;
    virtual D3D12_RESOURCE_DESC GetDesc() = 0;
    virtual D3D12_GPU_VIRTUAL_ADDRESS GetGPUVirtualAddress() = 0;
};

class ID3D12Heap : public ID3D12Pageable {
public:
    virtual D3D12_HEAP_DESC GetDesc() = 0;
};

class ID3D12DescriptorHeap : public ID3D12Pageable {
public:
    virtual D3D12_DESCRIPTOR_HEAP_DESC GetDesc() = 0;
    virtual D3D12_CPU_DESCRIPTOR_HANDLE GetCPUDescriptorHandleForHeapStart() = 0;
    // Zero for a heap that is not shader-visible.
    virtual D3D12_GPU_DESCRIPTOR_HANDLE GetGPUDescriptorHandleForHeapStart() = 0;
};

class ID3D12RootSignature : public ID3D12DeviceChild {};
class ID3D12QueryHeap : public ID3D12Pageable {};
class ID3D12CommandSignature : public ID3D12Pageable {};
// A pipeline state's cached blob can be handed back at creation to skip the
// compilation; the stand-in refuses (E_INVALIDARG) a blob that was not made
// for the same description.
class ID3D12PipelineState : public ID3D12Pageable {
public:
    virtual HRESULT GetCachedBlob(ID3DBlob** blob) = 0;
};

class ID3D12Fence : public ID3D12Pageable {
public:
    virtual UINT64 GetCompletedValue() = 0;
    // Signals `event` once the fence reaches `value` (at once when it has);
    // a null event blocks until then.
    virtual HRESULT SetEventOnCompletion(UINT64 value, HANDLE event) = 0;
    virtual HRESULT Signal(UINT64 value) = 0;
};

#include "platform/d3d12/d3d12_raytracing.hpp"
#include "platform/d3d12/d3d12_commands.hpp"

class ID3D12Device : public ID3D12Object {
public:
    // Queues of the stand-in run their work on the CPU (see
    // platform::d3d12::set_delayed_execution for holding it back).
    virtual HRESULT CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* desc, REFIID riid, void** queue) = 0;
    virtual HRESULT CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid, void** allocator) = 0;
    // The new list is open, recording into `allocator`.
    virtual HRESULT CreateCommandList(UINT node_mask, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator* allocator,
                                      ID3D12PipelineState* initial_state, REFIID riid, void** list) = 0;
    virtual UINT GetNodeCount() = 0;
    virtual HRESULT CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) = 0;
    virtual HRESULT CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap_properties, D3D12_HEAP_FLAGS heap_flags,
                                            const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initial_state,
                                            const D3D12_CLEAR_VALUE* clear_value, REFIID riid, void** resource) = 0;
    virtual HRESULT CreateFence(UINT64 initial_value, D3D12_FENCE_FLAGS flags, REFIID riid, void** fence) = 0;
    virtual void GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT first_subresource,
                                       UINT subresource_count, UINT64 base_offset,
                                       D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* row_counts,
                                       UINT64* row_sizes, UINT64* total_bytes) = 0;

    virtual HRESULT CreateHeap(const D3D12_HEAP_DESC* desc, REFIID riid, void** heap) = 0;
    // The resource's bytes are the heap's bytes from `heap_offset` on, so
    // resources placed over each other alias.
    virtual HRESULT CreatePlacedResource(ID3D12Heap* heap, UINT64 heap_offset, const D3D12_RESOURCE_DESC* desc,
                                         D3D12_RESOURCE_STATES initial_state, const D3D12_CLEAR_VALUE* clear_value,
                                         REFIID riid, void** resource) = 0;
    // A resource without memory until tiles are mapped to it; it cannot be
    // mapped by the CPU.
    virtual HRESULT CreateReservedResource(const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initial_state,
                                           const D3D12_CLEAR_VALUE* clear_value, REFIID riid, void** resource) = 0;
    virtual D3D12_RESOURCE_ALLOCATION_INFO GetResourceAllocationInfo(UINT visible_mask, UINT desc_count,
                                                                     const D3D12_RESOURCE_DESC* descs) = 0;
    virtual void GetResourceTiling(ID3D12Resource* resource, UINT* total_tiles, D3D12_PACKED_MIP_INFO* packed_mips,
                                   D3D12_TILE_SHAPE* tile_shape, UINT* subresource_tiling_count,
                                   UINT first_subresource, D3D12_SUBRESOURCE_TILING* tilings) = 0;

    virtual HRESULT CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID riid, void** heap) = 0;
    virtual UINT GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE type) = 0;
    // View creation writes the view into the descriptor slot the handle
    // names; a handle outside every descriptor heap, or in a heap of another
    // type, writes nothing and is counted (invalid_descriptor_writes).
    virtual void CreateShaderResourceView(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                          D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
    virtual void CreateUnorderedAccessView(ID3D12Resource* resource, ID3D12Resource* counter,
                                           const D3D12_UNORDERED_ACCESS_VIEW_DESC* desc,
                                           D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
    virtual void CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                        D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
    virtual void CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                        D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
    virtual void CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
    virtual void CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc,
                                          D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
    virtual void CopyDescriptors(UINT dest_range_count, const D3D12_CPU_DESCRIPTOR_HANDLE* dest_starts,
                                 const UINT* dest_sizes, UINT source_range_count,
                                 const D3D12_CPU_DESCRIPTOR_HANDLE* source_starts, const UINT* source_sizes,
                                 D3D12_DESCRIPTOR_HEAP_TYPE type) = 0;
    virtual void CopyDescriptorsSimple(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE dest_start,
                                       D3D12_CPU_DESCRIPTOR_HANDLE source_start, D3D12_DESCRIPTOR_HEAP_TYPE type) = 0;

    // Takes the blob D3D12SerializeRootSignature wrote.
    virtual HRESULT CreateRootSignature(UINT node_mask, const void* blob, SIZE_T blob_size, REFIID riid,
                                        void** root_signature) = 0;
    virtual HRESULT CreateQueryHeap(const D3D12_QUERY_HEAP_DESC* desc, REFIID riid, void** heap) = 0;
    virtual HRESULT CreateCommandSignature(const D3D12_COMMAND_SIGNATURE_DESC* desc,
                                           ID3D12RootSignature* root_signature, REFIID riid, void** signature) = 0;
    virtual HRESULT SetStablePowerState(BOOL enable) = 0;
    // Validated as the platform would: a root signature, shader bytecode
    // this platform's compiler made, known formats, a valid node mask.
    virtual HRESULT CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID riid,
                                                void** state) = 0;
    virtual HRESULT CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC* desc, REFIID riid,
                                               void** state) = 0;

    // A kernel handle that lets another device of the process open the same
    // fence (created D3D12_FENCE_FLAG_SHARED) or committed resource (heap
    // flag D3D12_HEAP_FLAG_SHARED): both devices then see one object, so a
    // copy into a shared texture is read by the other device's queue. Other
    // objects give E_INVALIDARG. Close the handle with CloseHandle.
    virtual HRESULT CreateSharedHandle(ID3D12DeviceChild* object, const SECURITY_ATTRIBUTES* attributes,
                                       DWORD access, LPCWSTR name, HANDLE* handle) = 0;
    virtual HRESULT OpenSharedHandle(HANDLE handle, REFIID riid, void** object) = 0;
};

class ID3D12Device1 : public ID3D12Device {};
// A pipeline-state stream: subobjects one after another, each starting at
// pointer alignment with its 32-bit type, then its description at that
// description's own alignment.
enum D3D12_PIPELINE_STATE_SUBOBJECT_TYPE : std::int32_t {
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_ROOT_SIGNATURE = 0,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_PS = 2,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_BLEND = 8,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_SAMPLE_MASK = 9,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RASTERIZER = 10,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_DEPTH_STENCIL = 11,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_RENDER_TARGET_FORMATS = 15,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_DEPTH_STENCIL_FORMAT = 16,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_SAMPLE_DESC = 17,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_AS = 24,
    D3D12_PIPELINE_STATE_SUBOBJECT_TYPE_MS = 25,
};

struct D3D12_RT_FORMAT_ARRAY {
    DXGI_FORMAT RTFormats[8];
    UINT NumRenderTargets;
};

struct D3D12_PIPELINE_STATE_STREAM_DESC {
    SIZE_T SizeInBytes;
    void* pPipelineStateSubobjectStream;
};

class ID3D12Device2 : public ID3D12Device1 {
public:
    // Mesh-shading pipelines: a root signature and a mesh shader at least;
    // the stand-in takes the subobject types declared above.
    virtual HRESULT CreatePipelineState(const D3D12_PIPELINE_STATE_STREAM_DESC* desc, REFIID riid, void** state) = 0;
};
class ID3D12Device3 : public ID3D12Device2 {};
class ID3D12Device4 : public ID3D12Device3 {};
class ID3D12Device5 : public ID3D12Device4 {
public:
    // Ray-tracing pipelines and collections (see d3d12_raytracing.hpp).
    virtual HRESULT CreateStateObject(const D3D12_STATE_OBJECT_DESC* desc, REFIID riid, void** state_object) = 0;
    // The stand-in sizes a structure at 64 bytes per triangle or instance
    // plus 256, and its scratch at half that rounded up to 256.
    virtual void GetRaytracingAccelerationStructurePrebuildInfo(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS* inputs,
        D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO* info) = 0;
};
class ID3D12Device6 : public ID3D12Device5 {};
class ID3D12Device7 : public ID3D12Device6 {};

// Protected sessions are never used; the argument must be null.
class ID3D12ProtectedResourceSession;

// Answered only by devices on adapters whose description has sampler
// feedback (the newer runtime and driver that bring the interface).
class ID3D12Device8 : public ID3D12Device7 {
public:
    virtual D3D12_RESOURCE_ALLOCATION_INFO GetResourceAllocationInfo2(UINT visible_mask, UINT desc_count,
                                                                      const D3D12_RESOURCE_DESC1* descs,
                                                                      D3D12_RESOURCE_ALLOCATION_INFO1* infos) = 0;
    virtual HRESULT CreateCommittedResource2(const D3D12_HEAP_PROPERTIES* heap_properties, D3D12_HEAP_FLAGS heap_flags,
                                             const D3D12_RESOURCE_DESC1* desc, D3D12_RESOURCE_STATES initial_state,
                                             const D3D12_CLEAR_VALUE* clear_value,
                                             ID3D12ProtectedResourceSession* session, REFIID riid,
                                             void** resource) = 0;
    // The view of `feedback` (a sampler-feedback format texture) paired with
    // the texture it records for.
    virtual void CreateSamplerFeedbackUnorderedAccessView(ID3D12Resource* targeted, ID3D12Resource* feedback,
                                                          D3D12_CPU_DESCRIPTOR_HANDLE destination) = 0;
};

PLATFORM_COM_INTERFACE_ID(ID3D12Object, 0x200);
PLATFORM_COM_INTERFACE_ID(ID3D12DeviceChild, 0x201);
PLATFORM_COM_INTERFACE_ID(ID3D12Pageable, 0x202);
PLATFORM_COM_INTERFACE_ID(ID3D12Resource, 0x210);
PLATFORM_COM_INTERFACE_ID(ID3D12Heap, 0x211);
PLATFORM_COM_INTERFACE_ID(ID3D12DescriptorHeap, 0x212);
PLATFORM_COM_INTERFACE_ID(ID3D12RootSignature, 0x213);
PLATFORM_COM_INTERFACE_ID(ID3D12QueryHeap, 0x214);
PLATFORM_COM_INTERFACE_ID(ID3D12CommandSignature, 0x215);
PLATFORM_COM_INTERFACE_ID(ID3D12PipelineState, 0x216);
PLATFORM_COM_INTERFACE_ID(ID3D12Fence, 0x220);
PLATFORM_COM_INTERFACE_ID(ID3D12CommandAllocator, 0x221);
PLATFORM_COM_INTERFACE_ID(ID3D12CommandList, 0x222);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList, 0x223);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList1, 0x224);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList2, 0x225);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList3, 0x226);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList4, 0x227);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList5, 0x229);
PLATFORM_COM_INTERFACE_ID(ID3D12GraphicsCommandList6, 0x22a);
PLATFORM_COM_INTERFACE_ID(ID3D12CommandQueue, 0x228);
PLATFORM_COM_INTERFACE_ID(ID3D12Device, 0x230);
PLATFORM_COM_INTERFACE_ID(ID3D12Device1, 0x231);
PLATFORM_COM_INTERFACE_ID(ID3D12Device2, 0x232);
PLATFORM_COM_INTERFACE_ID(ID3D12Device3, 0x233);
PLATFORM_COM_INTERFACE_ID(ID3D12Device4, 0x234);
PLATFORM_COM_INTERFACE_ID(ID3D12Device5, 0x235);
PLATFORM_COM_INTERFACE_ID(ID3D12Device6, 0x236);
PLATFORM_COM_INTERFACE_ID(ID3D12Device7, 0x237);
PLATFORM_COM_INTERFACE_ID(ID3D12Device8, 0x238);
PLATFORM_COM_INTERFACE_ID(ID3D12Debug, 0x241);
PLATFORM_COM_INTERFACE_ID(ID3D12Debug1, 0x242);
PLATFORM_COM_INTERFACE_ID(ID3D12InfoQueue, 0x243);
PLATFORM_COM_INTERFACE_ID(ID3D12Debug6, 0x244);

// The private-data key of an object's debug name.
inline constexpr GUID WKPDID_D3DDebugObjectName = platform::com::make_interface_id(0x2ff);
// The same name as wide text, with its terminating zero; an object never
// named has no such data (DXGI_ERROR_NOT_FOUND).
inline constexpr GUID WKPDID_D3DDebugObjectNameW = platform::com::make_interface_id(0x2fe);

// Creates a device on a stand-in adapter (null: the machine's first
// adapter). Fails with DXGI_ERROR_UNSUPPORTED when the adapter's highest
// feature level is below `minimum_level`, and with E_INVALIDARG for an
// adapter that is not a stand-in's.
HRESULT D3D12CreateDevice(IUnknown* adapter, D3D_FEATURE_LEVEL minimum_level, REFIID riid, void** device);

// The debug interface. Enabling the layer affects devices created after it:
// they answer queries for ID3D12InfoQueue.
HRESULT D3D12GetDebugInterface(REFIID riid, void** debug);

// Writes the description into a blob CreateRootSignature reads back. Only
// version 1.0 is known. An invalid description fails with E_INVALIDARG and,
// when `error_blob` is given, a blob holding the reason as text.
HRESULT D3D12SerializeRootSignature(const D3D12_ROOT_SIGNATURE_DESC* desc, D3D_ROOT_SIGNATURE_VERSION version,
                                    ID3DBlob** blob, ID3DBlob** error_blob);

// The same for either version of the description. Version 1.1 also checks
// the range and root-descriptor flags as the platform does (samplers take
// no data flags; volatile descriptors cannot point at static data).
HRESULT D3D12SerializeVersionedRootSignature(const D3D12_VERSIONED_ROOT_SIGNATURE_DESC* desc, ID3DBlob** blob,
                                             ID3DBlob** error_blob);

// ---- what tests read back ----------------------------------------------------------------------------
namespace platform::d3d12 {

// What one descriptor slot holds; `has_desc` is false for a view written
// with a null description (the resource's default view).
struct descriptor_record {
    enum kind_type { shader_resource, unordered_access, render_target, depth_stencil, sampler, constant_buffer,
                     sampler_feedback };
    kind_type kind = shader_resource;
    ID3D12Resource* resource = nullptr;  // not owned, as on the platform
    ID3D12Resource* counter = nullptr;
    bool has_desc = false;
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav{};
    D3D12_RENDER_TARGET_VIEW_DESC rtv{};
    D3D12_DEPTH_STENCIL_VIEW_DESC dsv{};
    D3D12_SAMPLER_DESC sampler_desc{};
    D3D12_CONSTANT_BUFFER_VIEW_DESC cbv{};
    // A sampler-feedback view: `resource` is the feedback texture, this the
    // texture it records for.
    ID3D12Resource* targeted = nullptr;
};

// The view written at a CPU descriptor handle; empty for a slot never
// written or a handle outside every live descriptor heap.
std::optional<descriptor_record> descriptor_at(D3D12_CPU_DESCRIPTOR_HANDLE handle);
// Descriptor writes and copies that missed every slot (out of bounds, not
// on a slot boundary, wrong heap type) since the process started.
std::uint64_t invalid_descriptor_writes();
// Views created against a resource they do not fit (a format not castable
// from the resource's, a dimension it lacks, mips, slices or elements
// outside it, a null view without a complete description), in creation
// order, each as its trace line "invalid view: ID3D12Device::<Method>(<resource
// name>): <reason>". The view is written all the same, as on the platform.
std::vector<std::string> invalid_views();
void reset_invalid_views();

// The resource a GPU virtual address falls into and the offset within it;
// null when none does.
struct gpu_address_target {
    ID3D12Resource* resource = nullptr;
    UINT64 offset = 0;
};
gpu_address_target resolve_gpu_address(D3D12_GPU_VIRTUAL_ADDRESS address);
// Resources alive in the process, so a test can see that nothing leaked.
std::size_t live_resource_count();

// The debug name an object was given (SetName or the debug-name private
// data), in UTF-8; empty for none.
std::string object_name(ID3D12Object* object);

// The description a root signature was created from.
struct decoded_root_parameter {
    D3D12_ROOT_PARAMETER_TYPE type = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    D3D12_SHADER_VISIBILITY visibility = D3D12_SHADER_VISIBILITY_ALL;
    UINT shader_register = 0;
    UINT register_space = 0;
    UINT value_count = 0;
    std::vector<D3D12_DESCRIPTOR_RANGE> ranges;
    // Version 1.1 only (zero otherwise): the flags of each range, in the
    // order of `ranges`, and of a root descriptor.
    std::vector<D3D12_DESCRIPTOR_RANGE_FLAGS> range_flags;
    D3D12_ROOT_DESCRIPTOR_FLAGS descriptor_flags = D3D12_ROOT_DESCRIPTOR_FLAG_NONE;
};
struct decoded_root_signature {
    UINT node_mask = 0;
    D3D12_ROOT_SIGNATURE_FLAGS flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
    std::vector<decoded_root_parameter> parameters;
    UINT static_sampler_count = 0;
    D3D_ROOT_SIGNATURE_VERSION version = D3D_ROOT_SIGNATURE_VERSION_1_0;
};
decoded_root_signature decode(ID3D12RootSignature* root_signature);
// The description a serialized blob holds; empty for a blob the serializer
// did not write.
std::optional<decoded_root_signature> decode(ID3DBlob* serialized);

// The node mask a query heap, command signature or descriptor heap was
// created with, and its description.
D3D12_QUERY_HEAP_DESC description_of(ID3D12QueryHeap* heap);
D3D12_COMMAND_SIGNATURE_DESC description_of(ID3D12CommandSignature* signature);
// The creation node mask of a resource's heap and whether a stable power
// state was asked for.
UINT creation_node_mask(ID3D12Resource* resource);
// The nodes that may see a committed resource (its heap's VisibleNodeMask).
UINT visible_node_mask(ID3D12Resource* resource);
bool stable_power_state(ID3D12Device* device);

// Whether the debug layer (and GPU-based validation) were enabled; tests
// reset them.
bool debug_layer_enabled();
bool gpu_based_validation_enabled();
// The switches of the newer debug interface, as last set.
bool auto_name_enabled();
bool synchronized_queue_validation_enabled();
void reset_debug_layer();

// A trace of the calls that create objects and configure the device, each
// as "<Interface>::<Method>" with its main arguments, while tracing is on.
std::vector<std::string> call_trace();
class scoped_call_trace {
public:
    scoped_call_trace();
    scoped_call_trace(const scoped_call_trace&) = delete;
    scoped_call_trace& operator=(const scoped_call_trace&) = delete;
    ~scoped_call_trace();
};

// Queued GPU work. By default a queue runs each submission (lists, signals,
// waits) as soon as nothing ahead of it blocks; in delayed mode it holds its
// work until a test runs it, so fences complete only when the test says.
// The switch applies to every queue, existing and new.
void set_delayed_execution(bool delayed);
bool delayed_execution();
// Runs up to `items` submissions of one queue that are not blocked by a
// fence wait; returns how many ran.
std::size_t run_queued_work(ID3D12CommandQueue* queue, std::size_t items = ~std::size_t{0});
// Runs what every queue can run, until nothing moves.
void run_all_queued_work();
// Submissions a queue holds, not yet run.
std::size_t queued_work(ID3D12CommandQueue* queue);
class scoped_delayed_execution {
public:
    scoped_delayed_execution() { set_delayed_execution(true); }
    scoped_delayed_execution(const scoped_delayed_execution&) = delete;
    scoped_delayed_execution& operator=(const scoped_delayed_execution&) = delete;
    ~scoped_delayed_execution() { set_delayed_execution(false); }
};

// Faults of use that the platform's debug layer would report, counted since
// the process started: lists executed while open, allocators reset while
// their work was queued, draws and dispatches without the state they need.
struct command_statistics {
    std::uint64_t invalid_submissions = 0;
    std::uint64_t allocator_resets_in_use = 0;
    std::uint64_t invalid_draws = 0;
    std::uint64_t draws = 0;
    std::uint64_t dispatches = 0;
    std::uint64_t executed_lists = 0;
};
command_statistics statistics();

// Resource states as the queues track them: every subresource starts in the
// state its resource was created in and changes when a list that holds a
// barrier, a copy or an indirect argument read runs on a queue, in queue
// order; each node's resource is tracked on its own. A transition whose
// "before" differs from the tracked state is a barrier mismatch (the state
// after is taken all the same). COMMON is promoted and decays as the
// platform documents: buffers and simultaneous-access textures promote to
// any state on first use, other textures to the shader-resource and copy
// states only; at the end of each ExecuteCommandLists, buffers,
// simultaneous-access textures, everything a copy queue touched and every
// subresource promoted to a read-only state are COMMON again.
struct barrier_mismatch {
    std::string resource;  // debug name, or the pointer text without one
    UINT subresource = 0;
    D3D12_RESOURCE_STATES expected = D3D12_RESOURCE_STATE_COMMON;  // the barrier's "before"
    D3D12_RESOURCE_STATES found = D3D12_RESOURCE_STATE_COMMON;     // the tracked state
};
// Mismatches since the process started (or the last reset), in the order
// they ran, and their count.
std::vector<barrier_mismatch> barrier_mismatches();
std::uint64_t barrier_mismatch_count();
void reset_barrier_mismatches();
// "Barrier mismatch on \"<resource>\" subresource <n>: expected state
// <before>, found <tracked>".
std::string describe(const barrier_mismatch& mismatch);
// The tracked state of one subresource; COMMON for a resource that is not a
// stand-in's or a subresource it does not have.
D3D12_RESOURCE_STATES tracked_state(ID3D12Resource* resource, UINT subresource = 0);
// The optimised clear value a committed or placed resource was created
// with; empty without one or for a resource that is not a stand-in's.
std::optional<D3D12_CLEAR_VALUE> optimized_clear_value(ID3D12Resource* resource);

// ExecuteIndirect calls refused since the process started: argument or
// count ranges outside their buffers, or an argument buffer not in the
// indirect-argument state when the list ran.
std::uint64_t invalid_indirect_arguments();
// How trace lines show a pointer, handle or address: "0x..." or "null".
std::string pointer_text(const void* pointer);

// Work of another stand-in recorded into an open list (an upscaler's
// evaluation): `call` goes to the call trace, `work` runs when the list runs
// on a queue. False for a list that is not a stand-in's or not open.
bool record_external_command(ID3D12GraphicsCommandList* list, std::string call, std::function<void()> work);

// Pipeline states created since the process started (or the last reset):
// every successful creation, and those of them that took a cached blob
// instead of compiling; blobs refused for not matching their description.
struct pipeline_state_statistics {
    std::uint64_t graphics_created = 0;
    std::uint64_t compute_created = 0;
    std::uint64_t created_from_cached_blob = 0;
    std::uint64_t rejected_cached_blobs = 0;
};
pipeline_state_statistics pipeline_statistics();
void reset_pipeline_statistics();

// The bytes of a resource (its memory from its offset on), and their count;
// null for a reserved resource.
std::byte* resource_bytes(ID3D12Resource* resource);
UINT64 resource_byte_size(ID3D12Resource* resource);

}  // namespace platform::d3d12
