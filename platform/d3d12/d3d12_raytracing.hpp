#pragma once
// Part of the Direct3D 12 stand-in (included by d3d12.hpp): ray-tracing
// state objects, their subobjects and shader identifiers, and the
// structures of the ray-tracing command-list calls.
//
// A DXIL library given to CreateStateObject must be a container the
// compiler stand-in made for a "lib_*" profile: its exports part names the
// library's entries and their kinds (see platform/dxc/library_fallback.hpp).
// The state object is validated as the platform's runtime would (unknown
// exports and imports, duplicate names, root-signature kinds, pipeline and
// shader configurations); a refused description gives E_INVALIDARG and the
// call trace says why. Shader identifiers are 32 bytes, derived only from
// what the export is, so equal descriptions give equal identifiers; a name
// the state object does not export has no identifier (null).

// ---- state objects ---------------------------------------------------------------------------------
enum D3D12_STATE_SUBOBJECT_TYPE : std::int32_t {
    D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG = 0,
    D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE = 1,
    D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE = 2,
    D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY = 5,
    D3D12_STATE_SUBOBJECT_TYPE_EXISTING_COLLECTION = 6,
    D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION = 7,
    D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG = 9,
    D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG = 10,
    D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP = 11,
    D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG1 = 12,
};

enum D3D12_STATE_OBJECT_FLAGS : std::uint32_t {
    D3D12_STATE_OBJECT_FLAG_NONE = 0,
    D3D12_STATE_OBJECT_FLAG_ALLOW_LOCAL_DEPENDENCIES_ON_EXTERNAL_DEFINITIONS = 0x1,
    D3D12_STATE_OBJECT_FLAG_ALLOW_EXTERNAL_DEPENDENCIES_ON_LOCAL_DEFINITIONS = 0x2,
};

struct D3D12_STATE_OBJECT_CONFIG {
    D3D12_STATE_OBJECT_FLAGS Flags;
};

enum D3D12_RAYTRACING_PIPELINE_FLAGS : std::uint32_t {
    D3D12_RAYTRACING_PIPELINE_FLAG_NONE = 0,
    D3D12_RAYTRACING_PIPELINE_FLAG_SKIP_TRIANGLES = 0x100,
    D3D12_RAYTRACING_PIPELINE_FLAG_SKIP_PROCEDURAL_PRIMITIVES = 0x200,
};

struct D3D12_STATE_SUBOBJECT {
    D3D12_STATE_SUBOBJECT_TYPE Type;
    const void* pDesc;
};

enum D3D12_STATE_OBJECT_TYPE : std::int32_t {
    D3D12_STATE_OBJECT_TYPE_COLLECTION = 0,
    D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE = 3,
};

struct D3D12_STATE_OBJECT_DESC {
    D3D12_STATE_OBJECT_TYPE Type;
    UINT NumSubobjects;
    const D3D12_STATE_SUBOBJECT* pSubobjects;
};

enum D3D12_EXPORT_FLAGS : std::uint32_t {
    D3D12_EXPORT_FLAG_NONE = 0,
};

struct D3D12_EXPORT_DESC {
    LPCWSTR Name;
    LPCWSTR ExportToRename;
    D3D12_EXPORT_FLAGS Flags;
};

// No export descriptions export every entry of the library.
struct D3D12_DXIL_LIBRARY_DESC {
    D3D12_SHADER_BYTECODE DXILLibrary;
    UINT NumExports;
    D3D12_EXPORT_DESC* pExports;
};

enum D3D12_HIT_GROUP_TYPE : std::int32_t {
    D3D12_HIT_GROUP_TYPE_TRIANGLES = 0,
    D3D12_HIT_GROUP_TYPE_PROCEDURAL_PRIMITIVE = 1,
};

struct D3D12_HIT_GROUP_DESC {
    LPCWSTR HitGroupExport;
    D3D12_HIT_GROUP_TYPE Type;
    LPCWSTR AnyHitShaderImport;
    LPCWSTR ClosestHitShaderImport;
    LPCWSTR IntersectionShaderImport;
};

struct D3D12_RAYTRACING_SHADER_CONFIG {
    UINT MaxPayloadSizeInBytes;
    UINT MaxAttributeSizeInBytes;
};

struct D3D12_RAYTRACING_PIPELINE_CONFIG {
    UINT MaxTraceRecursionDepth;
};

struct D3D12_RAYTRACING_PIPELINE_CONFIG1 {
    UINT MaxTraceRecursionDepth;
    D3D12_RAYTRACING_PIPELINE_FLAGS Flags;
};

class ID3D12StateObject;
// The exports of a collection made earlier, all of them when none are
// named; a pipeline built on it keeps their identifiers.
struct D3D12_EXISTING_COLLECTION_DESC {
    ID3D12StateObject* pExistingCollection;
    UINT NumExports;
    D3D12_EXPORT_DESC* pExports;
};

class ID3D12RootSignature;

struct D3D12_GLOBAL_ROOT_SIGNATURE {
    ID3D12RootSignature* pGlobalRootSignature;
};

struct D3D12_LOCAL_ROOT_SIGNATURE {
    ID3D12RootSignature* pLocalRootSignature;
};

struct D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION {
    const D3D12_STATE_SUBOBJECT* pSubobjectToAssociate;
    UINT NumExports;
    LPCWSTR* pExports;
};

constexpr UINT D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES = 32;
constexpr UINT D3D12_RAYTRACING_MAX_DECLARABLE_TRACE_RECURSION_DEPTH = 31;
constexpr UINT D3D12_RAYTRACING_MAX_ATTRIBUTE_SIZE_IN_BYTES = 32;
constexpr UINT D3D12_RAYTRACING_SHADER_RECORD_BYTE_ALIGNMENT = 32;
constexpr UINT D3D12_RAYTRACING_SHADER_TABLE_BYTE_ALIGNMENT = 64;

// ---- acceleration structures and ray dispatch ---------------------------------------------------------
enum D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE : std::int32_t {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL = 0,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL = 1,
};

enum D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS : std::uint32_t {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_NONE = 0,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_ALLOW_UPDATE = 0x1,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_ALLOW_COMPACTION = 0x2,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE = 0x4,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_BUILD = 0x8,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_MINIMIZE_MEMORY = 0x10,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PERFORM_UPDATE = 0x20,
};

enum D3D12_ELEMENTS_LAYOUT : std::int32_t {
    D3D12_ELEMENTS_LAYOUT_ARRAY = 0,
    D3D12_ELEMENTS_LAYOUT_ARRAY_OF_POINTERS = 1,
};

enum D3D12_RAYTRACING_GEOMETRY_TYPE : std::int32_t {
    D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES = 0,
    D3D12_RAYTRACING_GEOMETRY_TYPE_PROCEDURAL_PRIMITIVE_AABBS = 1,
};

enum D3D12_RAYTRACING_GEOMETRY_FLAGS : std::uint32_t {
    D3D12_RAYTRACING_GEOMETRY_FLAG_NONE = 0,
    D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE = 0x1,
    D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION = 0x2,
};

struct D3D12_GPU_VIRTUAL_ADDRESS_AND_STRIDE {
    D3D12_GPU_VIRTUAL_ADDRESS StartAddress;
    UINT64 StrideInBytes;
};

struct D3D12_GPU_VIRTUAL_ADDRESS_RANGE {
    D3D12_GPU_VIRTUAL_ADDRESS StartAddress;
    UINT64 SizeInBytes;
};

struct D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE {
    D3D12_GPU_VIRTUAL_ADDRESS StartAddress;
    UINT64 SizeInBytes;
    UINT64 StrideInBytes;
};

struct D3D12_RAYTRACING_GEOMETRY_TRIANGLES_DESC {
    D3D12_GPU_VIRTUAL_ADDRESS Transform3x4;
    DXGI_FORMAT IndexFormat;
    DXGI_FORMAT VertexFormat;
    UINT IndexCount;
    UINT VertexCount;
    D3D12_GPU_VIRTUAL_ADDRESS IndexBuffer;
    D3D12_GPU_VIRTUAL_ADDRESS_AND_STRIDE VertexBuffer;
};

struct D3D12_RAYTRACING_GEOMETRY_AABBS_DESC {
    UINT64 AABBCount;
    D3D12_GPU_VIRTUAL_ADDRESS_AND_STRIDE AABBs;
};

struct D3D12_RAYTRACING_GEOMETRY_DESC {
    D3D12_RAYTRACING_GEOMETRY_TYPE Type;
    D3D12_RAYTRACING_GEOMETRY_FLAGS Flags;
    union {
        D3D12_RAYTRACING_GEOMETRY_TRIANGLES_DESC Triangles;
        D3D12_RAYTRACING_GEOMETRY_AABBS_DESC AABBs;
    };
};

struct D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE Type;
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS Flags;
    UINT NumDescs;
    D3D12_ELEMENTS_LAYOUT DescsLayout;
    union {
        D3D12_GPU_VIRTUAL_ADDRESS InstanceDescs;
        const D3D12_RAYTRACING_GEOMETRY_DESC* pGeometryDescs;
        const D3D12_RAYTRACING_GEOMETRY_DESC* const* ppGeometryDescs;
    };
};

struct D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC {
    D3D12_GPU_VIRTUAL_ADDRESS DestAccelerationStructureData;
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS Inputs;
    D3D12_GPU_VIRTUAL_ADDRESS SourceAccelerationStructureData;
    D3D12_GPU_VIRTUAL_ADDRESS ScratchAccelerationStructureData;
};

struct D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO {
    UINT64 ResultDataMaxSizeInBytes;
    UINT64 ScratchDataSizeInBytes;
    UINT64 UpdateScratchDataSizeInBytes;
};

// Post-build information types keep the platform's numbers.
using D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_TYPE = std::int32_t;

struct D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_DESC {
    D3D12_GPU_VIRTUAL_ADDRESS DestBuffer;
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_TYPE InfoType;
};

// One top-level instance as the GPU reads it (64 bytes): a 3x4 row-major
// transform, then identifier (24 bits) and mask (8 bits), hit-group
// contribution (24 bits) and flags (8 bits), then the bottom-level address.
struct D3D12_RAYTRACING_INSTANCE_DESC {
    FLOAT Transform[3][4];
    UINT InstanceID : 24;
    UINT InstanceMask : 8;
    UINT InstanceContributionToHitGroupIndex : 24;
    UINT Flags : 8;
    D3D12_GPU_VIRTUAL_ADDRESS AccelerationStructure;
};
static_assert(sizeof(D3D12_RAYTRACING_INSTANCE_DESC) == 64);

struct D3D12_DISPATCH_RAYS_DESC {
    D3D12_GPU_VIRTUAL_ADDRESS_RANGE RayGenerationShaderRecord;
    D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE MissShaderTable;
    D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE HitGroupTable;
    D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE CallableShaderTable;
    UINT Width;
    UINT Height;
    UINT Depth;
};

// ---- interfaces -------------------------------------------------------------------------------------
class ID3D12StateObject : public ID3D12Pageable {};

class ID3D12StateObjectProperties : public IUnknown {
public:
    // The export's 32-byte identifier, valid while the state object lives:
    // ray-generation, miss and callable shaders and hit groups have one;
    // any other name gives null.
    virtual void* GetShaderIdentifier(LPCWSTR export_name) = 0;
};

PLATFORM_COM_INTERFACE_ID(ID3D12StateObject, 0x250);
PLATFORM_COM_INTERFACE_ID(ID3D12StateObjectProperties, 0x251);

// ---- what tests read back -------------------------------------------------------------------------------
namespace platform::d3d12 {

// Ray-tracing work since the process started: state objects made and
// refused; acceleration-structure builds; ray dispatches recorded, those
// recorded without the state they need, and those whose ray-generation
// record did not start with an identifier of the bound state object when
// they ran.
struct raytracing_statistics {
    std::uint64_t state_objects = 0;
    std::uint64_t refused_state_objects = 0;
    std::uint64_t acceleration_structure_builds = 0;
    std::uint64_t invalid_acceleration_structure_builds = 0;
    std::uint64_t ray_dispatches = 0;
    std::uint64_t invalid_ray_dispatches = 0;
    std::uint64_t invalid_shader_records = 0;
};
raytracing_statistics raytracing_counters();

}  // namespace platform::d3d12
