#pragma once
// The shader-reflection interfaces that container reflection hands out for
// a container's code part: the shader's description, its bound resources,
// its constant buffers with their variables and types, its input and output
// signatures and its thread-group size. Enumeration values are the
// platform's documented ones, since engine code compares against them.
//
// As on the platform, the constant-buffer, variable and type objects belong
// to the reflection object and are not reference counted; an index or name
// that matches nothing gives an object whose GetDesc fails with E_FAIL.
#include <cstdint>

#include "platform/dxgi/com.hpp"
#include "platform/win32/win32.hpp"

enum D3D_SHADER_INPUT_TYPE : std::int32_t {
    D3D_SIT_CBUFFER = 0,
    D3D_SIT_TBUFFER = 1,
    D3D_SIT_TEXTURE = 2,
    D3D_SIT_SAMPLER = 3,
    D3D_SIT_UAV_RWTYPED = 4,
    D3D_SIT_STRUCTURED = 5,
    D3D_SIT_UAV_RWSTRUCTURED = 6,
    D3D_SIT_BYTEADDRESS = 7,
    D3D_SIT_UAV_RWBYTEADDRESS = 8,
    D3D_SIT_UAV_APPEND_STRUCTURED = 9,
    D3D_SIT_UAV_CONSUME_STRUCTURED = 10,
    D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER = 11,
    D3D_SIT_RTACCELERATIONSTRUCTURE = 12,
    D3D_SIT_UAV_FEEDBACKTEXTURE = 13,
};

enum D3D_SHADER_INPUT_FLAGS : std::uint32_t {
    D3D_SIF_USERPACKED = 0x1,
    D3D_SIF_COMPARISON_SAMPLER = 0x2,
    D3D_SIF_TEXTURE_COMPONENT_0 = 0x4,
    D3D_SIF_TEXTURE_COMPONENT_1 = 0x8,
    D3D_SIF_TEXTURE_COMPONENTS = 0xC,
};

enum D3D_RESOURCE_RETURN_TYPE : std::int32_t {
    D3D_RETURN_TYPE_UNKNOWN = 0,  // buffers, samplers and constant buffers
    D3D_RETURN_TYPE_UNORM = 1,
    D3D_RETURN_TYPE_SNORM = 2,
    D3D_RETURN_TYPE_SINT = 3,
    D3D_RETURN_TYPE_UINT = 4,
    D3D_RETURN_TYPE_FLOAT = 5,
    D3D_RETURN_TYPE_MIXED = 6,
    D3D_RETURN_TYPE_DOUBLE = 7,
};

enum D3D_SRV_DIMENSION : std::int32_t {
    D3D_SRV_DIMENSION_UNKNOWN = 0,
    D3D_SRV_DIMENSION_BUFFER = 1,
    D3D_SRV_DIMENSION_TEXTURE1D = 2,
    D3D_SRV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D_SRV_DIMENSION_TEXTURE2D = 4,
    D3D_SRV_DIMENSION_TEXTURE2DARRAY = 5,
    D3D_SRV_DIMENSION_TEXTURE2DMS = 6,
    D3D_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
    D3D_SRV_DIMENSION_TEXTURE3D = 8,
    D3D_SRV_DIMENSION_TEXTURECUBE = 9,
    D3D_SRV_DIMENSION_TEXTURECUBEARRAY = 10,
    D3D_SRV_DIMENSION_BUFFEREX = 11,
};

enum D3D_CBUFFER_TYPE : std::int32_t {
    D3D_CT_CBUFFER = 0,
    D3D_CT_TBUFFER = 1,
    D3D_CT_INTERFACE_POINTERS = 2,
    D3D_CT_RESOURCE_BIND_INFO = 3,
};

enum D3D_SHADER_VARIABLE_CLASS : std::int32_t {
    D3D_SVC_SCALAR = 0,
    D3D_SVC_VECTOR = 1,
    D3D_SVC_MATRIX_ROWS = 2,
    D3D_SVC_MATRIX_COLUMNS = 3,
    D3D_SVC_OBJECT = 4,
    D3D_SVC_STRUCT = 5,
};

enum D3D_SHADER_VARIABLE_TYPE : std::int32_t {
    D3D_SVT_VOID = 0,
    D3D_SVT_BOOL = 1,
    D3D_SVT_INT = 2,
    D3D_SVT_FLOAT = 3,
    D3D_SVT_UINT = 19,
    D3D_SVT_DOUBLE = 39,
    D3D_SVT_INT16 = 58,
    D3D_SVT_UINT16 = 59,
    D3D_SVT_FLOAT16 = 60,
    D3D_SVT_INT64 = 61,
    D3D_SVT_UINT64 = 62,
};

enum D3D_SHADER_VARIABLE_FLAGS : std::uint32_t {
    D3D_SVF_USERPACKED = 0x1,
    D3D_SVF_USED = 0x2,
};

// System values of signature elements.
enum D3D_NAME : std::int32_t {
    D3D_NAME_UNDEFINED = 0,
    D3D_NAME_POSITION = 1,
    D3D_NAME_CLIP_DISTANCE = 2,
    D3D_NAME_CULL_DISTANCE = 3,
    D3D_NAME_RENDER_TARGET_ARRAY_INDEX = 4,
    D3D_NAME_VIEWPORT_ARRAY_INDEX = 5,
    D3D_NAME_VERTEX_ID = 6,
    D3D_NAME_PRIMITIVE_ID = 7,
    D3D_NAME_INSTANCE_ID = 8,
    D3D_NAME_IS_FRONT_FACE = 9,
    D3D_NAME_SAMPLE_INDEX = 10,
    D3D_NAME_TARGET = 64,
    D3D_NAME_DEPTH = 65,
    D3D_NAME_COVERAGE = 66,
    D3D_NAME_DEPTH_GREATER_EQUAL = 67,
    D3D_NAME_DEPTH_LESS_EQUAL = 68,
    D3D_NAME_STENCIL_REF = 69,
};

enum D3D_REGISTER_COMPONENT_TYPE : std::int32_t {
    D3D_REGISTER_COMPONENT_UNKNOWN = 0,
    D3D_REGISTER_COMPONENT_UINT32 = 1,
    D3D_REGISTER_COMPONENT_SINT32 = 2,
    D3D_REGISTER_COMPONENT_FLOAT32 = 3,
};

enum D3D_MIN_PRECISION : std::int32_t {
    D3D_MIN_PRECISION_DEFAULT = 0,
};

// The program type in the high word of D3D12_SHADER_DESC::Version.
enum D3D12_SHADER_VERSION_TYPE : std::int32_t {
    D3D12_SHVER_PIXEL_SHADER = 0,
    D3D12_SHVER_VERTEX_SHADER = 1,
    D3D12_SHVER_GEOMETRY_SHADER = 2,
    D3D12_SHVER_HULL_SHADER = 3,
    D3D12_SHVER_DOMAIN_SHADER = 4,
    D3D12_SHVER_COMPUTE_SHADER = 5,
    D3D12_SHVER_LIBRARY = 6,
};

constexpr UINT D3D12_SHVER_GET_TYPE(UINT version) { return (version >> 16) & 0xFFFF; }
constexpr UINT D3D12_SHVER_GET_MAJOR(UINT version) { return (version >> 4) & 0xF; }
constexpr UINT D3D12_SHVER_GET_MINOR(UINT version) { return version & 0xF; }

struct D3D12_SHADER_DESC {
    UINT Version;  // type << 16 | major << 4 | minor
    LPCSTR Creator;
    UINT Flags;
    UINT ConstantBuffers;
    UINT BoundResources;
    UINT InputParameters;
    UINT OutputParameters;
    UINT InstructionCount;
    UINT TempRegisterCount;
    UINT TempArrayCount;
};

struct D3D12_SHADER_INPUT_BIND_DESC {
    LPCSTR Name;
    D3D_SHADER_INPUT_TYPE Type;
    UINT BindPoint;
    UINT BindCount;
    UINT uFlags;
    D3D_RESOURCE_RETURN_TYPE ReturnType;
    D3D_SRV_DIMENSION Dimension;
    UINT NumSamples;  // the structure stride for structured buffers
    UINT Space;
    UINT uID;
};

struct D3D12_SHADER_BUFFER_DESC {
    LPCSTR Name;
    D3D_CBUFFER_TYPE Type;
    UINT Variables;
    UINT Size;
    UINT uFlags;
};

struct D3D12_SHADER_VARIABLE_DESC {
    LPCSTR Name;
    UINT StartOffset;
    UINT Size;
    UINT uFlags;
    LPVOID DefaultValue;
    UINT StartTexture;
    UINT TextureSize;
    UINT StartSampler;
    UINT SamplerSize;
};

struct D3D12_SHADER_TYPE_DESC {
    D3D_SHADER_VARIABLE_CLASS Class;
    D3D_SHADER_VARIABLE_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;  // 0 when not an array
    UINT Members;
    UINT Offset;  // from the start of the enclosing structure
    LPCSTR Name;
};

struct D3D12_SIGNATURE_PARAMETER_DESC {
    LPCSTR SemanticName;
    UINT SemanticIndex;
    UINT Register;
    D3D_NAME SystemValueType;
    D3D_REGISTER_COMPONENT_TYPE ComponentType;
    BYTE Mask;
    BYTE ReadWriteMask;
    UINT Stream;
    D3D_MIN_PRECISION MinPrecision;
};

class ID3D12ShaderReflectionConstantBuffer;

class ID3D12ShaderReflectionType {
public:
    virtual HRESULT GetDesc(D3D12_SHADER_TYPE_DESC* desc) = 0;
    virtual ID3D12ShaderReflectionType* GetMemberTypeByIndex(UINT index) = 0;
    virtual ID3D12ShaderReflectionType* GetMemberTypeByName(LPCSTR name) = 0;
    // Null for an index without a member.
    virtual LPCSTR GetMemberTypeName(UINT index) = 0;

protected:
    virtual ~ID3D12ShaderReflectionType() = default;
};

class ID3D12ShaderReflectionVariable {
public:
    virtual HRESULT GetDesc(D3D12_SHADER_VARIABLE_DESC* desc) = 0;
    virtual ID3D12ShaderReflectionType* GetType() = 0;
    virtual ID3D12ShaderReflectionConstantBuffer* GetBuffer() = 0;

protected:
    virtual ~ID3D12ShaderReflectionVariable() = default;
};

class ID3D12ShaderReflectionConstantBuffer {
public:
    virtual HRESULT GetDesc(D3D12_SHADER_BUFFER_DESC* desc) = 0;
    virtual ID3D12ShaderReflectionVariable* GetVariableByIndex(UINT index) = 0;
    virtual ID3D12ShaderReflectionVariable* GetVariableByName(LPCSTR name) = 0;

protected:
    virtual ~ID3D12ShaderReflectionConstantBuffer() = default;
};

class ID3D12ShaderReflection : public IUnknown {
public:
    virtual HRESULT GetDesc(D3D12_SHADER_DESC* desc) = 0;
    virtual ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
    virtual ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) = 0;
    virtual HRESULT GetResourceBindingDesc(UINT index, D3D12_SHADER_INPUT_BIND_DESC* desc) = 0;
    virtual HRESULT GetResourceBindingDescByName(LPCSTR name, D3D12_SHADER_INPUT_BIND_DESC* desc) = 0;
    virtual HRESULT GetInputParameterDesc(UINT index, D3D12_SIGNATURE_PARAMETER_DESC* desc) = 0;
    virtual HRESULT GetOutputParameterDesc(UINT index, D3D12_SIGNATURE_PARAMETER_DESC* desc) = 0;
    // The [numthreads] of a compute shader (zeros for other stages); returns
    // their product.
    virtual UINT GetThreadGroupSize(UINT* x, UINT* y, UINT* z) = 0;
};

PLATFORM_COM_INTERFACE_ID(ID3D12ShaderReflection, 0x0D10);

// The older identifier under which the engine asks container reflection for
// the same object; the answer is used through ID3D12ShaderReflection.
inline constexpr IID IID_ID3D11ShaderReflection = platform::com::make_interface_id(0x0D11);

// ---- Library reflection ----------------------------------------------------------------------------
// A ray-tracing library reports its functions; each function its own bound
// resources. A resource used by two functions is reported by both.

struct D3D12_LIBRARY_DESC {
    LPCSTR Creator;
    UINT Flags;
    UINT FunctionCount;
};

struct D3D12_FUNCTION_DESC {
    UINT Version;
    LPCSTR Creator;
    UINT Flags;
    UINT ConstantBuffers;
    UINT BoundResources;
    LPCSTR Name;
};

class ID3D12FunctionReflection {
public:
    virtual HRESULT GetDesc(D3D12_FUNCTION_DESC* desc) = 0;
    virtual ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
    virtual ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) = 0;
    virtual HRESULT GetResourceBindingDesc(UINT index, D3D12_SHADER_INPUT_BIND_DESC* desc) = 0;

protected:
    virtual ~ID3D12FunctionReflection() = default;
};

class ID3D12LibraryReflection : public IUnknown {
public:
    virtual HRESULT GetDesc(D3D12_LIBRARY_DESC* desc) = 0;
    // Owned by the library reflection; null for an index without a function.
    virtual ID3D12FunctionReflection* GetFunctionByIndex(int index) = 0;
};

PLATFORM_COM_INTERFACE_ID(ID3D12LibraryReflection, 0x0D12);
