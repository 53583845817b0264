#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_reflection.hpp"
#include "engine/zel/dx/dxil_reflection.hpp"
#include "engine/zel/dx/shader_reflection_builder.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;

// The compiler library's objects, made as the engine makes them.
struct dxc_objects {
    dxc_objects() {
        EXPECT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.receive())), S_OK);
        EXPECT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library.receive())), S_OK);
        EXPECT_EQ(DxcCreateInstance(CLSID_DxcContainerReflection, IID_PPV_ARGS(container_reflection.receive())), S_OK);
    }

    std::vector<std::uint8_t> compile(const std::string& source, const wchar_t* profile) {
        zel::com_ptr<IDxcBlobEncoding> blob;
        library->CreateBlobWithEncodingFromPinned(source.data(), static_cast<UINT32>(source.size()), DXC_CP_UTF8,
                                                  blob.receive());
        // The engine's switches: row-major matrices by default.
        const wchar_t* arguments[] = {L"-Ges", L"-Zpr", L" -O3", L" -Zi"};
        zel::com_ptr<IDxcOperationResult> operation;
        EXPECT_EQ(compiler->Compile(blob.get(), L"reflected", L"main", profile, arguments, 4, nullptr, 0, nullptr,
                                    operation.receive()),
                  S_OK);
        zel::com_ptr<IDxcBlob> code;
        operation->GetResult(code.receive());
        if (!code) {
            zel::com_ptr<IDxcBlobEncoding> errors;
            operation->GetErrorBuffer(errors.receive());
            ADD_FAILURE() << std::string(static_cast<const char*>(errors->GetBufferPointer()),
                                         errors->GetBufferSize());
            return {};
        }
        const auto* bytes = static_cast<const std::uint8_t*>(code->GetBufferPointer());
        return {bytes, bytes + code->GetBufferSize()};
    }

    zel::com_ptr<ID3D12ShaderReflection> native(const std::vector<std::uint8_t>& bytes) {
        zel::com_ptr<ID3D12ShaderReflection> out;
        reflect_dxil_bytecode(library.get(), container_reflection.get(), bytes.data(),
                              static_cast<unsigned int>(bytes.size()), out);
        return out;
    }

    std::unique_ptr<shader_reflection> reflect(const std::string& source, const wchar_t* profile) {
        return build_shader_reflection(symbols, native(compile(source, profile)).get());
    }

    zel::symbol_table symbols;
    zel::com_ptr<IDxcCompiler> compiler;
    zel::com_ptr<IDxcLibrary> library;
    zel::com_ptr<IDxcContainerReflection> container_reflection;
};

std::vector<std::string> names(const std::vector<shader_binding>& list) {
    std::vector<std::string> out;
    for (const auto& binding : list) out.push_back(binding.name);
    return out;
}

const char* pixel_shader = R"(
cbuffer Frame : register(b1) { float4 tint; float exposure; };
cbuffer Object : register(b0) { float4x4 world; };
Texture2D<float4> albedo : register(t0);
Texture2D detail[2] : register(t1);
ByteAddressBuffer lookup : register(t3);
SamplerState linear_sampler : register(s0);
RWStructuredBuffer<uint> hits : register(u1);
struct In { float4 position : SV_Position; float2 uv : TexCoord; float3 Normal : Normal; };
float4 main(In i) : SV_Target {
    hits[0] = lookup.Load(0);
    return albedo.Sample(linear_sampler, i.uv) * tint * exposure + detail[1].Sample(linear_sampler, i.uv) +
           mul(world, float4(i.Normal, 0)) + i.position.x;
}
)";

TEST(DxShaderReflection, RealPixelShaderFillsTheFourListsAndItsInputs) {
    dxc_objects dxc;
    auto reflection = dxc.reflect(pixel_shader, L"ps_6_0");
    ASSERT_TRUE(reflection);
    EXPECT_EQ(names(reflection->constant_buffers), (std::vector<std::string>{"Object", "Frame"}));
    EXPECT_EQ(names(reflection->shader_resources), (std::vector<std::string>{"albedo", "detail", "lookup"}));
    EXPECT_EQ(names(reflection->samplers), (std::vector<std::string>{"linear_sampler"}));
    EXPECT_EQ(names(reflection->unordered_accesses), (std::vector<std::string>{"hits"}));
    EXPECT_EQ(reflection->shader_resources[1].bind_point, 1);
    EXPECT_EQ(reflection->shader_resources[1].bind_count, 2);
    EXPECT_EQ(reflection->unordered_accesses[0].bind_point, 1);
    EXPECT_EQ(reflection->constant_buffers[1].name_symbol, dxc.symbols.get("Frame"));

    ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 2u);
    const constant_buffer_reflection& frame = *reflection->constant_buffer_descriptions[1];
    EXPECT_EQ(frame.name(), "Frame");
    ASSERT_NE(frame.find("exposure"), nullptr);
    EXPECT_EQ(frame.find("exposure")->offset, 16);
    EXPECT_EQ(frame.size(), 32);
    EXPECT_EQ(reflection->constant_buffer_descriptions[0]->find("world")->size, 64);

    // The input layout keeps the source's spelling: the engine matches
    // semantics case-sensitively.
    ASSERT_TRUE(reflection->input_elements);
    std::vector<std::string> semantics;
    for (const auto& element : reflection->input_elements->m_elements) {
        semantics.push_back(element.semantic_name);
        EXPECT_EQ(element.format, 0);
        EXPECT_EQ(element.slot, 0);
    }
    EXPECT_EQ(semantics, (std::vector<std::string>{"SV_Position", "TexCoord", "Normal"}));
}

TEST(DxShaderReflection, ComputeBuffersLandInTheirLists) {
    dxc_objects dxc;
    auto reflection = dxc.reflect(R"(
AppendStructuredBuffer<uint> alive : register(u0);
RWStructuredBuffer<uint> counted : register(u1);
RWByteAddressBuffer raw : register(u2);
StructuredBuffer<float3> points : register(t0);
[numthreads(8, 8, 1)]
void main(uint3 id : SV_DispatchThreadID) {
    alive.Append(id.x);
    counted[counted.IncrementCounter()] = asuint(points[id.x].x);
    raw.Store(0, 1);
}
)",
                                  L"cs_6_0");
    ASSERT_TRUE(reflection);
    EXPECT_EQ(names(reflection->unordered_accesses), (std::vector<std::string>{"alive", "counted", "raw"}));
    EXPECT_EQ(names(reflection->shader_resources), (std::vector<std::string>{"points"}));
    EXPECT_TRUE(reflection->constant_buffers.empty());
    ASSERT_TRUE(reflection->input_elements);
    EXPECT_TRUE(reflection->input_elements->m_elements.empty());
}

TEST(DxShaderReflection, AShaderWithoutResourcesOrInputsGivesEmptyLists) {
    dxc_objects dxc;
    auto reflection = dxc.reflect("[numthreads(1, 1, 1)] void main() {}", L"cs_6_0");
    ASSERT_TRUE(reflection);
    EXPECT_TRUE(reflection->constant_buffers.empty());
    EXPECT_TRUE(reflection->shader_resources.empty());
    EXPECT_TRUE(reflection->samplers.empty());
    EXPECT_TRUE(reflection->unordered_accesses.empty());
    EXPECT_TRUE(reflection->constant_buffer_descriptions.empty());
    ASSERT_TRUE(reflection->input_elements);
    EXPECT_TRUE(reflection->input_elements->m_elements.empty());
}

// The same register in two spaces names two buffers: each binding gets the
// constants of its own buffer and keeps only the register. Indexed input
// semantics keep their name and index apart.
TEST(DxShaderReflection, RealBuffersInTwoSpacesAndIndexedSemanticsStayApart) {
    dxc_objects dxc;
    auto reflection = dxc.reflect(R"(
cbuffer InSpaceOne : register(b2, space1) { float4 one; };
cbuffer InSpaceZero : register(b2, space0) { float4 zero_a; float zero_b; };
cbuffer AtZero : register(b0) { float4 first; };
tbuffer Lookup : register(t4) { float4 entries[4]; };
float4 main(float2 uv0 : TEXCOORD0, float2 uv3 : TEXCOORD3) : SV_Target {
    return one + zero_a + zero_b + first + entries[1] + float4(uv0, uv3);
}
)",
                                  L"ps_6_0");
    ASSERT_TRUE(reflection);
    ASSERT_EQ(reflection->constant_buffers.size(), 3u);
    std::map<std::string, std::vector<std::string>> constants;
    for (std::size_t i = 0; i < reflection->constant_buffers.size(); ++i) {
        EXPECT_EQ(reflection->constant_buffers[i].bind_point, reflection->constant_buffers[i].name == "AtZero" ? 0 : 2);
        const auto& described = reflection->constant_buffer_descriptions.at(i);
        ASSERT_TRUE(described);
        EXPECT_EQ(described->name(), reflection->constant_buffers[i].name);
        for (const auto& entry : described->entries()) constants[described->name()].push_back(entry.name);
    }
    EXPECT_EQ(constants["InSpaceOne"], (std::vector<std::string>{"one"}));
    EXPECT_EQ(constants["InSpaceZero"], (std::vector<std::string>{"zero_a", "zero_b"}));
    // The texture buffer's constants are no constant buffer's, not even of
    // the one at register 0 of space 0.
    EXPECT_EQ(constants["AtZero"], (std::vector<std::string>{"first"}));
    // A texture buffer is read like a texture.
    EXPECT_EQ(names(reflection->shader_resources), (std::vector<std::string>{"Lookup"}));
    EXPECT_EQ(reflection->shader_resources[0].bind_point, 4);

    ASSERT_TRUE(reflection->input_elements);
    std::vector<std::pair<std::string, int>> semantics;
    for (const auto& element : reflection->input_elements->m_elements)
        semantics.emplace_back(element.semantic_name, element.semantic.index);
    EXPECT_EQ(semantics, (std::vector<std::pair<std::string, int>>{{"TEXCOORD", 0}, {"TEXCOORD", 3}}));
}

// Constant buffers of every kind of member: the offsets reflection reports
// must be those the constant-buffer builder computes with the Direct3D
// packing rules, since constants are written by those offsets.
TEST(DxShaderReflection, ReflectedOffsetsEqualTheBuildersDirect3DPacking) {
    dxc_objects dxc;
    auto reflection = dxc.reflect(R"(
struct Light { float3 direction; float intensity; float2 cone; };
cbuffer Mixed : register(b0) {
    float a;
    float3 b;
    float2 c;
    float4 d;
    column_major float3x3 rotation;
    float after_rotation;
    float4x3 rows;
    float e;
    float weights[4];
    float2 offsets[3];
    float f;
    Light light;
    float g;
    float3 h;
    float4x4 world;
    uint flags;
};
float4 main(float4 p : SV_Position) : SV_Target {
    return a + b.x + c.x + d + rotation[0].x + after_rotation + rows[0].x + e + weights[1] + offsets[2].y + f +
           light.direction.x + light.cone.y + g + h.x + world[0] + flags;
}
)",
                                  L"ps_6_0");
    ASSERT_TRUE(reflection);
    ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 1u);
    const constant_buffer_reflection& reflected = *reflection->constant_buffer_descriptions[0];

    constant_buffer_reflection_builder builder(dxc.symbols, constant_buffer_layout::directx);
    builder.add_constant("a");
    builder.add_constant("b", 3);
    builder.add_constant("c", 2);
    builder.add_constant("d", 4);
    builder.add_matrix("rotation", 3, 3);  // three columns of three
    builder.add_constant("after_rotation");
    builder.add_matrix("rows", 3, 4);  // row-major: four rows of three
    builder.add_constant("e");
    builder.add_constant_array("weights", 1, 4);
    builder.add_constant_array("offsets", 2, 3);
    builder.add_constant("f");
    builder.add_matrix("light", 2, 2);  // a structure spanning one full row and two components
    builder.add_constant("g");
    builder.add_constant("h", 3);
    builder.add_matrix("world", 4, 4);
    builder.add_constant("flags");
    const auto packed = builder.build();

    ASSERT_EQ(reflected.entries().size(), packed->entries().size());
    for (std::size_t i = 0; i < packed->entries().size(); ++i) {
        const auto& expected = packed->entries()[i];
        const auto& actual = reflected.entries()[i];
        EXPECT_EQ(actual.name, expected.name);
        EXPECT_EQ(actual.offset, expected.offset) << expected.name;
        EXPECT_EQ(actual.size, expected.size) << expected.name;
    }
    EXPECT_EQ(reflected.size(), packed->size());
    // The trap case: the scalar after a column-major float3x3 (at 48, 44
    // bytes long) shares its last register.
    EXPECT_EQ(reflected.find("after_rotation")->offset, 92);
    EXPECT_EQ(reflected.size(), 400);
}

TEST(DxShaderReflection, FailingNativeCallsNameTheirLineAndCall) {
    platform::scoped_faults faults;
    dxc_objects dxc;
    const auto bytes = dxc.compile(pixel_shader, L"ps_6_0");
    struct case_type {
        const char* fault;
        const char* source;
        int line;
        const char* call;
    };
    const case_type cases[] = {
        {"ID3D12ShaderReflection::GetDesc", "engine/zel/dx/dx_shader_reflection", 51, "native->GetDesc(&info.desc)"},
        {"ID3D12ShaderReflection::GetResourceBindingDesc", "engine/zel/dx/dx_shader_reflection", 61,
         "native->GetResourceBindingDesc(i, &info.bindings[i])"},
        {"ID3D12ShaderReflectionVariable::GetDesc", "engine/zel/dx/dx_shader_reflection", 150,
         "native_variable->GetDesc(&variable_desc)"},
        {"ID3D12ShaderReflection::GetInputParameterDesc", "engine/zel/dx/dx_shader_reflection", 167,
         "native->GetInputParameterDesc(i, &info.input_parameters[i])"},
        {"IDxcContainerReflection::GetPartReflection", "engine/zel/dx/dxc_compiler", 166,
         "m_impl->container_reflection->GetPartReflection( shader_idx, IID_ID3D11ShaderReflection, "
         "reinterpret_cast<void**>(result.receive()))"},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::inject_fault(c.fault, E_OUTOFMEMORY);
        try {
            dxc.reflect(pixel_shader, L"ps_6_0");
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_OUTOFMEMORY);
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string("File: ") + c.source + "\nLine: " + std::to_string(c.line)),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(c.call), std::string::npos) << text;
        }
        platform::clear_faults();
    }
    (void)bytes;

    // Bytes that hold no code part end at the part lookup.
    const auto no_code = platform::dxc::write_shader_container({{make_dxc_fourcc('R', 'S', 'H', 'F'), {}}});
    const std::string garbage = "not a container at all";
    for (const auto& data : {no_code, std::vector<std::uint8_t>(garbage.begin(), garbage.end())}) {
        zel::com_ptr<ID3D12ShaderReflection> out;
        try {
            reflect_dxil_bytecode(dxc.library.get(), dxc.container_reflection.get(), data.data(),
                                  static_cast<unsigned int>(data.size()), out);
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_NE(std::string(e.what()).find("Line: 162"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx)"),
                      std::string::npos);
        }
    }
}

// Worker threads share one container reflection: each must get the
// reflection of its own bytes, never of a container another thread loaded.
TEST(DxShaderReflection, ThreadsSharingTheContainerReflectionGetTheirOwnShader) {
    dxc_objects dxc;
    const auto pixel = dxc.compile(pixel_shader, L"ps_6_0");
    const auto compute = dxc.compile(R"(
RWByteAddressBuffer out_bytes : register(u0);
[numthreads(4, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { out_bytes.Store(id.x * 4, id.x); }
)",
                                     L"cs_6_0");
    std::atomic<int> wrong{0};
    auto work = [&](const std::vector<std::uint8_t>& bytes, UINT expected_bindings) {
        for (int i = 0; i < 100; ++i) {
            auto native = dxc.native(bytes);
            D3D12_SHADER_DESC desc{};
            native->GetDesc(&desc);
            if (desc.BoundResources != expected_bindings) ++wrong;
        }
    };
    std::thread a(work, std::cref(pixel), 7u);
    std::thread b(work, std::cref(compute), 1u);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---- a hand-made native reflection, for what real shaders cannot show ----

struct fake_type final : ID3D12ShaderReflectionType {
    D3D12_SHADER_TYPE_DESC desc{};
    std::vector<std::string> member_names;
    std::vector<fake_type> members;
    HRESULT desc_result = S_OK;
    HRESULT GetDesc(D3D12_SHADER_TYPE_DESC* out) override {
        *out = desc;
        return desc_result;
    }
    ID3D12ShaderReflectionType* GetMemberTypeByIndex(UINT i) override { return &members.at(i); }
    ID3D12ShaderReflectionType* GetMemberTypeByName(LPCSTR) override { return nullptr; }
    LPCSTR GetMemberTypeName(UINT i) override { return member_names.at(i).c_str(); }
};

struct fake_variable final : ID3D12ShaderReflectionVariable {
    std::string name;
    UINT offset = 0;
    UINT size = 0;
    fake_type type;
    HRESULT GetDesc(D3D12_SHADER_VARIABLE_DESC* out) override {
        *out = {};
        out->Name = name.c_str();
        out->StartOffset = offset;
        out->Size = size;
        return S_OK;
    }
    ID3D12ShaderReflectionType* GetType() override { return &type; }
    ID3D12ShaderReflectionConstantBuffer* GetBuffer() override { return nullptr; }
};

struct fake_buffer final : ID3D12ShaderReflectionConstantBuffer {
    std::string name;
    D3D_CBUFFER_TYPE type = D3D_CT_CBUFFER;
    UINT size = 0;
    std::vector<fake_variable> variables;
    HRESULT GetDesc(D3D12_SHADER_BUFFER_DESC* out) override {
        *out = {name.c_str(), type, static_cast<UINT>(variables.size()), size, 0};
        return S_OK;
    }
    ID3D12ShaderReflectionVariable* GetVariableByIndex(UINT i) override { return &variables.at(i); }
    ID3D12ShaderReflectionVariable* GetVariableByName(LPCSTR) override { return nullptr; }
};

struct fake_reflection final : ID3D12ShaderReflection {
    std::vector<std::pair<std::string, D3D12_SHADER_INPUT_BIND_DESC>> bindings;
    std::vector<fake_buffer> buffers;
    UINT temp_registers = 0;
    UINT temp_arrays = 0;

    void bind(const std::string& name, D3D_SHADER_INPUT_TYPE type, UINT point, UINT space = 0, UINT count = 1) {
        D3D12_SHADER_INPUT_BIND_DESC desc{};
        desc.Type = type;
        desc.BindPoint = point;
        desc.BindCount = count;
        desc.Space = space;
        bindings.emplace_back(name, desc);
    }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDesc(D3D12_SHADER_DESC* out) override {
        *out = {};
        out->BoundResources = static_cast<UINT>(bindings.size());
        out->ConstantBuffers = static_cast<UINT>(buffers.size());
        out->TempRegisterCount = temp_registers;
        out->TempArrayCount = temp_arrays;
        return S_OK;
    }
    ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT i) override { return &buffers.at(i); }
    ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR) override { return nullptr; }
    HRESULT GetResourceBindingDesc(UINT i, D3D12_SHADER_INPUT_BIND_DESC* out) override {
        *out = bindings.at(i).second;
        out->Name = bindings.at(i).first.c_str();
        return S_OK;
    }
    HRESULT GetResourceBindingDescByName(LPCSTR, D3D12_SHADER_INPUT_BIND_DESC*) override { return E_FAIL; }
    HRESULT GetInputParameterDesc(UINT, D3D12_SIGNATURE_PARAMETER_DESC*) override { return E_FAIL; }
    HRESULT GetOutputParameterDesc(UINT, D3D12_SIGNATURE_PARAMETER_DESC*) override { return E_FAIL; }
    UINT GetThreadGroupSize(UINT*, UINT*, UINT*) override { return 0; }
};

fake_variable variable(const std::string& name, UINT offset, UINT size) {
    fake_variable v;
    v.name = name;
    v.offset = offset;
    v.size = size;
    return v;
}

TEST(DxShaderReflection, EveryBindTypeIsSortedIntoItsList) {
    fake_reflection native;
    const struct {
        D3D_SHADER_INPUT_TYPE type;
        const char* list;
    } table[] = {
        {D3D_SIT_CBUFFER, "constant"},
        {D3D_SIT_TBUFFER, "resource"},
        {D3D_SIT_TEXTURE, "resource"},
        {D3D_SIT_SAMPLER, "sampler"},
        {D3D_SIT_UAV_RWTYPED, "unordered"},
        {D3D_SIT_STRUCTURED, "resource"},
        {D3D_SIT_UAV_RWSTRUCTURED, "unordered"},
        {D3D_SIT_BYTEADDRESS, "resource"},
        {D3D_SIT_UAV_RWBYTEADDRESS, "unordered"},
        {D3D_SIT_UAV_APPEND_STRUCTURED, "unordered"},
        {D3D_SIT_UAV_CONSUME_STRUCTURED, "unordered"},
        {D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER, "unordered"},
    };
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& row : table) {
        const std::string name = "type" + std::to_string(row.type);
        native.bind(name, row.type, static_cast<UINT>(row.type), 0, 2);
        expected[row.list].push_back(name);
    }
    native.temp_registers = 130;
    native.temp_arrays = 3;
    zel::symbol_table symbols;
    auto reflection = build_shader_reflection(symbols, &native);
    EXPECT_EQ(names(reflection->constant_buffers), expected["constant"]);
    EXPECT_EQ(names(reflection->shader_resources), expected["resource"]);
    EXPECT_EQ(names(reflection->samplers), expected["sampler"]);
    EXPECT_EQ(names(reflection->unordered_accesses), expected["unordered"]);
    EXPECT_EQ(reflection->samplers[0].bind_point, 3);
    EXPECT_EQ(reflection->samplers[0].bind_count, 2);
    EXPECT_EQ(reflection->temp_register_count, 130u);
    EXPECT_EQ(reflection->temp_array_count, 3u);
    // A constant buffer no reflected buffer describes gets an empty description.
    ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 1u);
    EXPECT_EQ(reflection->constant_buffer_descriptions[0]->size(), 0);
    EXPECT_TRUE(reflection->constant_buffer_descriptions[0]->entries().empty());
}

TEST(DxShaderReflection, AccelerationStructuresAndNewerTypesAreRefused) {
    for (D3D_SHADER_INPUT_TYPE type : {D3D_SIT_RTACCELERATIONSTRUCTURE, D3D_SIT_UAV_FEEDBACKTEXTURE}) {
        fake_reflection native;
        native.bind("scene", type, 0);
        zel::symbol_table symbols;
        try {
            build_shader_reflection(symbols, &native);
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const dx_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("zel::graphics::dx::dx_shader_reflection: Unsupported shader input_bind type."),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("Line: 256"), std::string::npos) << text;
        }
    }
}

TEST(DxShaderReflection, BuffersAreMatchedToBindingsBySpaceAndRegister) {
    fake_reflection native;
    native.bind("in_space_one", D3D_SIT_CBUFFER, 2, 1);
    native.bind("in_space_zero", D3D_SIT_CBUFFER, 2, 0);
    native.bind("Element", D3D_SIT_CBUFFER, 4);
    fake_buffer zero;
    zero.name = "in_space_zero";
    zero.size = 256;  // declared larger than its constants
    zero.variables = {variable("first", 0, 16), variable("last", 96, 4)};
    fake_buffer one;
    one.name = "in_space_one";
    one.variables = {variable("only", 0, 4)};
    fake_buffer skipped;  // no constant buffer: skipped
    skipped.name = "Element";
    skipped.type = D3D_CT_RESOURCE_BIND_INFO;
    skipped.variables = {variable("$Element", 0, 12)};
    native.buffers = {zero, one, skipped};

    zel::symbol_table symbols;
    auto reflection = build_shader_reflection(symbols, &native);
    ASSERT_EQ(reflection->constant_buffers.size(), 3u);
    EXPECT_EQ(reflection->constant_buffers[0].bind_point, 2);
    EXPECT_EQ(reflection->constant_buffers[1].bind_point, 2);
    const auto& space_one = *reflection->constant_buffer_descriptions[0];
    const auto& space_zero = *reflection->constant_buffer_descriptions[1];
    EXPECT_EQ(space_one.name(), "in_space_one");
    ASSERT_EQ(space_one.entries().size(), 1u);
    EXPECT_EQ(space_zero.name(), "in_space_zero");
    EXPECT_EQ(space_zero.size(), 112);  // the largest end rounded to 16, not the declared 256
    EXPECT_TRUE(reflection->constant_buffer_descriptions[2]->entries().empty());
}

// A shader whose one constant buffer, "Material" at b3, is reflected as
// "$$Material" holding the structure variable `whole`.
fake_reflection structure_buffer_reflection(const fake_variable& whole) {
    fake_buffer buffer;
    buffer.name = "$$Material";
    buffer.variables = {whole};
    fake_reflection native;
    native.bind("Material", D3D_SIT_CBUFFER, 3);
    native.buffers = {buffer};
    return native;
}

TEST(DxShaderReflection, StructureBuffersTakeTheirConstantsFromTheStructMembers) {
    auto member = [](D3D_SHADER_VARIABLE_CLASS cls, UINT rows, UINT columns, UINT elements, UINT offset) {
        fake_type t;
        t.desc.Class = cls;
        t.desc.Rows = rows;
        t.desc.Columns = columns;
        t.desc.Elements = elements;
        t.desc.Offset = offset;
        return t;
    };
    fake_variable whole = variable("constants", 0, 0);
    whole.type.desc.Class = D3D_SVC_STRUCT;
    whole.type.desc.Members = 6;
    whole.type.member_names = {"world", "direction", "weights", "column_matrix", "nested", "scale"};
    whole.type.members = {member(D3D_SVC_MATRIX_ROWS, 4, 4, 0, 0),       member(D3D_SVC_VECTOR, 1, 3, 0, 64),
                          member(D3D_SVC_SCALAR, 1, 1, 4, 80),           member(D3D_SVC_MATRIX_COLUMNS, 4, 4, 0, 144),
                          member(D3D_SVC_STRUCT, 1, 4, 2, 208),          member(D3D_SVC_SCALAR, 1, 1, 0, 240)};
    fake_reflection native = structure_buffer_reflection(whole);

    zel::symbol_table symbols;
    auto reflection = build_shader_reflection(symbols, &native);
    ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 1u);
    const auto& described = *reflection->constant_buffer_descriptions[0];
    EXPECT_EQ(described.name(), "$$Material");  // the reflected name is kept
    const std::vector<std::pair<std::string, std::pair<int, int>>> expected = {
        {"world", {0, 64}},           {"direction", {64, 12}}, {"weights", {80, 64}},
        {"column_matrix", {144, 0}}, {"nested", {208, 32}},   {"scale", {240, 4}},
    };
    ASSERT_EQ(described.entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(described.entries()[i].name, expected[i].first);
        EXPECT_EQ(described.entries()[i].offset, expected[i].second.first) << expected[i].first;
        EXPECT_EQ(described.entries()[i].size, expected[i].second.second) << expected[i].first;
    }
}

// The structure path of a "$$" buffer reads two type descriptions of its
// own; a failure of either names its line and call.
TEST(DxShaderReflection, FailingStructureTypeDescriptionsNameTheirLineAndCall) {
    const struct {
        bool struct_fails;
        int line;
        const char* call;
    } cases[] = {
        {true, 102, "base_struct_type->GetDesc(&base_struct_type_desc)"},
        {false, 116, "member_type->GetDesc(&member_type_desc)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fake_variable whole = variable("constants", 0, 0);
        whole.type.desc.Class = D3D_SVC_STRUCT;
        whole.type.desc.Members = 1;
        whole.type.member_names = {"scale"};
        whole.type.members = {fake_type{}};
        whole.type.members[0].desc.Class = D3D_SVC_SCALAR;
        (c.struct_fails ? whole.type.desc_result : whole.type.members[0].desc_result) = E_OUTOFMEMORY;
        fake_reflection native = structure_buffer_reflection(whole);
        zel::symbol_table symbols;
        try {
            build_shader_reflection(symbols, &native);
            ADD_FAILURE() << "no error";
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), E_OUTOFMEMORY);
            const std::string text = e.what();
            EXPECT_NE(text.find("File: engine/zel/dx/dx_shader_reflection\nLine: " + std::to_string(c.line) + "\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(c.call), std::string::npos) << text;
        }
    }
}

TEST(DxShaderReflection, BuilderKeepsOrderDuplicatesAndEmptyDescriptions) {
    zel::symbol_table symbols;
    shader_reflection_builder builder(symbols);
    builder.add_constant_buffer("a", 0, 1, nullptr);
    constant_buffer_reflection_builder described(symbols);
    described.set_name("b");
    described.add_constant("x");
    builder.add_constant_buffer("b", 1, 1, described.build());
    builder.add_shader_resource("a", 0, 1);
    builder.add_shader_resource("a", 0, 1);
    builder.m_temp_register_count = 7;
    auto built = builder.build();
    ASSERT_EQ(built->constant_buffer_descriptions.size(), 2u);
    EXPECT_EQ(built->constant_buffer_descriptions[0], nullptr);
    EXPECT_EQ(built->constant_buffer_descriptions[1]->name(), "b");
    EXPECT_EQ(built->shader_resources.size(), 2u);  // no duplicate check
    EXPECT_EQ(built->shader_resources[0].name_symbol, built->constant_buffers[0].name_symbol);
    EXPECT_FALSE(built->input_elements);
    EXPECT_EQ(built->temp_register_count, 7u);

    // The builder is left empty.
    auto again = builder.build();
    EXPECT_TRUE(again->constant_buffers.empty());
    EXPECT_TRUE(again->constant_buffer_descriptions.empty());
}

}  // namespace
