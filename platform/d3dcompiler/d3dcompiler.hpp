#pragma once
// Stand-in for the Direct3D shader compiler library of the Direct3D 11
// programs: D3DCompile and D3DCompile2 translate HLSL for real, through the
// same compilation core as the DXC stand-in (platform/dxc), into the same
// shader container; D3DReflect answers the Direct3D 11 reflection interface
// (and the Direct3D 12 one, asked for by its identifier)
// from that container's SPIR-V; D3DDisassemble gives its readable form.
//
// Targets: vs, ps, gs and cs in 4_0 and 4_1; those and hs and ds in 5_0 and
// 5_1 (register spaces);
// vs and ps in 4_0_level_9_1 and 4_0_level_9_3. Without an include handler
// an "#include" in the source fails, as on the platform.
//
// Every entry point can be made to fail with an injected fault of its own
// name ("D3DCompile2", "D3DReflect", "D3DDisassemble"); the reflection's
// own methods take faults named "ID3D11ShaderReflection::<Method>".
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dxc/d3d12_shader_reflection.hpp"
#include "platform/dxgi/d3d_common.hpp"

using LPCVOID = const void*;

struct D3D_SHADER_MACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

enum D3D_INCLUDE_TYPE : std::int32_t {
    D3D_INCLUDE_LOCAL = 0,
    D3D_INCLUDE_SYSTEM = 1,
};

// Include handlers are not supported by the stand-in: a compile given one
// fails with E_NOTIMPL.
class ID3DInclude {
public:
    virtual HRESULT Open(D3D_INCLUDE_TYPE type, LPCSTR file_name, LPCVOID parent, LPCVOID* data, UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

protected:
    ~ID3DInclude() = default;
};

// Compile flags (the first flag word).
constexpr UINT D3DCOMPILE_DEBUG = 1u << 0;
constexpr UINT D3DCOMPILE_SKIP_VALIDATION = 1u << 1;
constexpr UINT D3DCOMPILE_SKIP_OPTIMIZATION = 1u << 2;
constexpr UINT D3DCOMPILE_PACK_MATRIX_ROW_MAJOR = 1u << 3;
constexpr UINT D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR = 1u << 4;
constexpr UINT D3DCOMPILE_PARTIAL_PRECISION = 1u << 5;
constexpr UINT D3DCOMPILE_AVOID_FLOW_CONTROL = 1u << 9;
constexpr UINT D3DCOMPILE_PREFER_FLOW_CONTROL = 1u << 10;
constexpr UINT D3DCOMPILE_ENABLE_STRICTNESS = 1u << 11;
constexpr UINT D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY = 1u << 12;
constexpr UINT D3DCOMPILE_IEEE_STRICTNESS = 1u << 13;
constexpr UINT D3DCOMPILE_OPTIMIZATION_LEVEL0 = 1u << 14;
constexpr UINT D3DCOMPILE_OPTIMIZATION_LEVEL1 = 0;
constexpr UINT D3DCOMPILE_OPTIMIZATION_LEVEL2 = (1u << 14) | (1u << 15);
constexpr UINT D3DCOMPILE_OPTIMIZATION_LEVEL3 = 1u << 15;
constexpr UINT D3DCOMPILE_WARNINGS_ARE_ERRORS = 1u << 18;
constexpr UINT D3DCOMPILE_RESOURCES_MAY_ALIAS = 1u << 19;
constexpr UINT D3DCOMPILE_ENABLE_UNBOUNDED_DESCRIPTOR_TABLES = 1u << 20;

constexpr UINT D3D_DISASSEMBLE_ENABLE_COLOR_CODE = 0x1;
constexpr UINT D3D_DISASSEMBLE_ENABLE_DEFAULT_VALUE_PRINTS = 0x2;
constexpr UINT D3D_DISASSEMBLE_ENABLE_INSTRUCTION_NUMBERING = 0x4;
constexpr UINT D3D_DISASSEMBLE_ENABLE_INSTRUCTION_CYCLE = 0x8;

// ---- Direct3D 11 shader reflection ----------------------------------------------------------------
// Buffer, variable, type and signature descriptions have the same layout as
// the Direct3D 12 ones, and so have the constant-buffer, variable and type
// interfaces: they are the same types.
using D3D11_SHADER_BUFFER_DESC = D3D12_SHADER_BUFFER_DESC;
using D3D11_SHADER_VARIABLE_DESC = D3D12_SHADER_VARIABLE_DESC;
using D3D11_SHADER_TYPE_DESC = D3D12_SHADER_TYPE_DESC;
using D3D11_SIGNATURE_PARAMETER_DESC = D3D12_SIGNATURE_PARAMETER_DESC;
using ID3D11ShaderReflectionType = ID3D12ShaderReflectionType;
using ID3D11ShaderReflectionVariable = ID3D12ShaderReflectionVariable;
using ID3D11ShaderReflectionConstantBuffer = ID3D12ShaderReflectionConstantBuffer;

using D3D_PRIMITIVE = std::int32_t;
using D3D_TESSELLATOR_OUTPUT_PRIMITIVE = std::int32_t;
using D3D_TESSELLATOR_PARTITIONING = std::int32_t;
using D3D_TESSELLATOR_DOMAIN = std::int32_t;

// The program types in the high word of Version are those of
// D3D12_SHADER_VERSION_TYPE.
struct D3D11_SHADER_DESC {
    UINT Version;
    LPCSTR Creator;
    UINT Flags;
    UINT ConstantBuffers;
    UINT BoundResources;
    UINT InputParameters;
    UINT OutputParameters;
    UINT InstructionCount;
    UINT TempRegisterCount;
    UINT TempArrayCount;
    UINT DefCount;
    UINT DclCount;
    UINT TextureNormalInstructions;
    UINT TextureLoadInstructions;
    UINT TextureCompInstructions;
    UINT TextureBiasInstructions;
    UINT TextureGradientInstructions;
    UINT FloatInstructionCount;
    UINT IntInstructionCount;
    UINT UintInstructionCount;
    UINT StaticFlowControlCount;
    UINT DynamicFlowControlCount;
    UINT MacroInstructionCount;
    UINT ArrayInstructionCount;
    UINT CutInstructionCount;
    UINT EmitInstructionCount;
    D3D_PRIMITIVE_TOPOLOGY GSOutputTopology;
    UINT GSMaxOutputVertexCount;
    D3D_PRIMITIVE InputPrimitive;
    UINT PatchConstantParameters;
    UINT cGSInstanceCount;
    UINT cControlPoints;
    D3D_TESSELLATOR_OUTPUT_PRIMITIVE HSOutputPrimitive;
    D3D_TESSELLATOR_PARTITIONING HSPartitioning;
    D3D_TESSELLATOR_DOMAIN TessellatorDomain;
    UINT cBarrierInstructions;
    UINT cInterlockedInstructions;
    UINT cTextureStoreInstructions;
};

struct D3D11_SHADER_INPUT_BIND_DESC {
    LPCSTR Name;
    D3D_SHADER_INPUT_TYPE Type;
    UINT BindPoint;
    UINT BindCount;
    UINT uFlags;
    D3D_RESOURCE_RETURN_TYPE ReturnType;
    D3D_SRV_DIMENSION Dimension;
    UINT NumSamples;
};

// Constant buffers are listed in the order of their bindings (by
// register); bindings list constant buffers, then shader resources, then
// samplers, then unordered access views, each by register.
class ID3D11ShaderReflection : public IUnknown {
public:
    virtual HRESULT GetDesc(D3D11_SHADER_DESC* desc) = 0;
    virtual ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index) = 0;
    virtual ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name) = 0;
    virtual HRESULT GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc) = 0;
    virtual HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) = 0;
    virtual HRESULT GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) = 0;
    virtual HRESULT GetResourceBindingDescByName(LPCSTR name, D3D11_SHADER_INPUT_BIND_DESC* desc) = 0;
    virtual UINT GetThreadGroupSize(UINT* x, UINT* y, UINT* z) = 0;
};

// The identifier is the one the DXC stand-in's container reflection also
// answers (IID_ID3D11ShaderReflection, declared beside it).
template <>
inline constexpr GUID platform::com::interface_id<ID3D11ShaderReflection> = IID_ID3D11ShaderReflection;
template <>
inline constexpr const char* platform::com::interface_name<ID3D11ShaderReflection> = "ID3D11ShaderReflection";

// ---- entry points ------------------------------------------------------------------------------------
// Compiles HLSL. On success S_OK and the bytecode; the compiler's warnings,
// when there are any, as a zero-terminated text in `errors`. On failure
// E_FAIL, no bytecode and the messages in `errors`; E_INVALIDARG for a
// missing source, entry point or target, or unknown flag bits.
HRESULT D3DCompile2(LPCVOID source, SIZE_T source_size, LPCSTR source_name, const D3D_SHADER_MACRO* defines,
                    ID3DInclude* include, LPCSTR entry_point, LPCSTR target, UINT flags1, UINT flags2,
                    UINT secondary_data_flags, LPCVOID secondary_data, SIZE_T secondary_data_size,
                    ID3DBlob** code, ID3DBlob** errors);
HRESULT D3DCompile(LPCVOID source, SIZE_T source_size, LPCSTR source_name, const D3D_SHADER_MACRO* defines,
                   ID3DInclude* include, LPCSTR entry_point, LPCSTR target, UINT flags1, UINT flags2,
                   ID3DBlob** code, ID3DBlob** errors);

// Reflects bytecode of this compiler (or of the DXC stand-in) through
// ID3D11ShaderReflection; E_INVALIDARG for bytes that are no such bytecode,
// E_NOINTERFACE for another interface.
HRESULT D3DReflect(LPCVOID data, SIZE_T size, REFIID riid, void** reflector);

// The readable form of bytecode as zero-terminated text; with
// D3D_DISASSEMBLE_ENABLE_INSTRUCTION_NUMBERING each instruction line starts
// with its number. `comments`, when given, is put first. E_INVALIDARG for
// bytes that are no bytecode of this compiler.
HRESULT D3DDisassemble(LPCVOID data, SIZE_T size, UINT flags, LPCSTR comments, ID3DBlob** disassembly);

namespace platform::d3dcompiler {

// The instruction counts reflection reports. By default they are derived
// from the SPIR-V (sampling, loading and comparing image instructions,
// float, signed and unsigned arithmetic, branches, emits and cuts); a test
// may set them for every later reflection to describe a heavy shader.
struct instruction_counts {
    UINT texture_normal = 0;
    UINT texture_load = 0;
    UINT texture_comp = 0;
    UINT texture_bias = 0;
    UINT texture_gradient = 0;
    UINT float_instructions = 0;
    UINT int_instructions = 0;
    UINT uint_instructions = 0;
    UINT static_flow_control = 0;
    UINT dynamic_flow_control = 0;
    UINT macro_instructions = 0;
    UINT array_instructions = 0;
    UINT cut_instructions = 0;
    UINT emit_instructions = 0;
    UINT barrier_instructions = 0;
    UINT interlocked_instructions = 0;
    UINT texture_store_instructions = 0;
};
void set_reported_instruction_counts(std::optional<instruction_counts> counts);

// The counts derived from SPIR-V words.
instruction_counts count_instructions(const std::vector<std::uint32_t>& words);

}  // namespace platform::d3dcompiler
