#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/machine/faults.hpp"

namespace {

constexpr UINT engine_flags = 0x8808;  // row-major matrices, strictness, optimisation level 3

struct compiled {
    HRESULT result = E_FAIL;
    ID3DBlob* code = nullptr;
    std::string messages;

    ~compiled() {
        if (code) code->Release();
    }
};

void compile(compiled& out, const std::string& source, const char* entry, const char* target, UINT flags = engine_flags,
             const D3D_SHADER_MACRO* defines = nullptr) {
    ID3DBlob* errors = nullptr;
    out.result = D3DCompile2(source.data(), source.size(), "no filename", defines, nullptr, entry, target, flags, 0, 0,
                             nullptr, 0, &out.code, &errors);
    if (errors) {
        out.messages.assign(static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
    }
}

ID3D11ShaderReflection* reflect(ID3DBlob* code) {
    ID3D11ShaderReflection* reflection = nullptr;
    EXPECT_EQ(D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), IID_ID3D11ShaderReflection,
                         reinterpret_cast<void**>(&reflection)),
              S_OK);
    return reflection;
}

const char* const vertex_source = R"(
cbuffer c { float a; float3 b; };
struct input { float3 position : Position; float2 uv : TexCoord1; };
struct output { float4 position : SV_Position; float2 uv : TexCoord0; };
output main(input i) {
    output o;
    o.position = float4(i.position * b + a, 1);
    o.uv = i.uv;
    return o;
})";

const char* const pixel_source = R"(
Texture2D tex : register(t0);
SamplerState smp : register(s0);
cbuffer later : register(b2) { float4 tint; };
cbuffer first : register(b0) { float4 scale; };
float4 main(float4 p : SV_Position, float2 uv : TexCoord0) : SV_Target {
    return tex.Sample(smp, uv) * tint * scale;
})";

TEST(D3DCompiler, CompilesTheEngineTargetsAndRefusesOthers) {
    struct row {
        const char* source;
        const char* target;
        HRESULT expected;
    };
    const row rows[] = {
        {vertex_source, "vs_4_0_level_9_3", S_OK},
        {vertex_source, "vs_4_0_level_9_1", S_OK},
        {vertex_source, "vs_4_1", S_OK},
        {pixel_source, "ps_5_0", S_OK},
        {pixel_source, "ps_4_0", S_OK},
        {pixel_source, "ps_4_0_level_9_2", E_FAIL},  // level 9_2 compiles for 9_1
        {pixel_source, "ps_6_0", E_FAIL},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.target);
        compiled c;
        compile(c, r.source, "main", r.target);
        EXPECT_EQ(c.result, r.expected) << c.messages;
        EXPECT_EQ(c.code != nullptr, r.expected == S_OK);
        if (r.expected != S_OK) {
            EXPECT_NE(c.messages.find(r.target), std::string::npos) << c.messages;
        }
    }
}

TEST(D3DCompiler, ReportsErrorsIncludesAndBadArguments) {
    compiled syntax;
    compile(syntax, "float4 main() : SV_Target { return undefined_name; }", "main", "ps_5_0");
    EXPECT_EQ(syntax.result, E_FAIL);
    EXPECT_EQ(syntax.code, nullptr);
    EXPECT_NE(syntax.messages.find("undefined_name"), std::string::npos) << syntax.messages;

    // Without an include handler an include cannot be found.
    compiled include;
    compile(include, "#include \"common.hlsl\"\nfloat4 main() : SV_Target { return 0; }", "main", "ps_5_0");
    EXPECT_EQ(include.result, E_FAIL);
    EXPECT_FALSE(include.messages.empty());

    compiled flags;
    compile(flags, pixel_source, "main", "ps_5_0", 0x80000000u);
    EXPECT_EQ(flags.result, E_INVALIDARG);

    ID3DBlob* code = nullptr;
    EXPECT_EQ(D3DCompile2(pixel_source, std::strlen(pixel_source), "x", nullptr, nullptr, nullptr, "ps_5_0", 0, 0, 0,
                          nullptr, 0, &code, nullptr),
              E_INVALIDARG);
}

TEST(D3DCompiler, AppliesDefinesAndTakesFaults) {
    const D3D_SHADER_MACRO defines[] = {{"ZEL_VALUE", "0.5"}, {nullptr, nullptr}};
    compiled defined;
    compile(defined, "float4 main() : SV_Target { return ZEL_VALUE; }", "main", "ps_5_0", engine_flags, defines);
    EXPECT_EQ(defined.result, S_OK) << defined.messages;

    platform::scoped_faults faults;
    platform::inject_fault("D3DCompile2", E_OUTOFMEMORY);
    compiled failed;
    compile(failed, pixel_source, "main", "ps_5_0");
    EXPECT_EQ(failed.result, E_OUTOFMEMORY);
}

TEST(D3DCompilerReflection, ReportsHlslOffsetsBindOrderAndSourceSpelling) {
    compiled vs;
    compile(vs, vertex_source, "main", "vs_4_0_level_9_3");
    ASSERT_EQ(vs.result, S_OK) << vs.messages;
    ID3D11ShaderReflection* r = reflect(vs.code);
    ASSERT_NE(r, nullptr);
    D3D11_SHADER_DESC desc{};
    ASSERT_EQ(r->GetDesc(&desc), S_OK);
    EXPECT_EQ(D3D12_SHVER_GET_TYPE(desc.Version), static_cast<UINT>(D3D12_SHVER_VERTEX_SHADER));
    EXPECT_EQ(D3D12_SHVER_GET_MAJOR(desc.Version), 4u);
    EXPECT_EQ(desc.ConstantBuffers, 1u);
    ASSERT_EQ(desc.InputParameters, 2u);
    ID3D11ShaderReflectionConstantBuffer* c = r->GetConstantBufferByIndex(0);
    D3D11_SHADER_VARIABLE_DESC a{}, b{};
    ASSERT_EQ(c->GetVariableByIndex(0)->GetDesc(&a), S_OK);
    ASSERT_EQ(c->GetVariableByIndex(1)->GetDesc(&b), S_OK);
    EXPECT_STREQ(a.Name, "a");
    EXPECT_EQ(a.StartOffset, 0u);
    EXPECT_STREQ(b.Name, "b");
    EXPECT_EQ(b.StartOffset, 4u);
    D3D11_SIGNATURE_PARAMETER_DESC uv{};
    ASSERT_EQ(r->GetInputParameterDesc(1, &uv), S_OK);
    EXPECT_STREQ(uv.SemanticName, "TexCoord");
    EXPECT_EQ(uv.SemanticIndex, 1u);
    r->Release();

    compiled ps;
    compile(ps, pixel_source, "main", "ps_5_0");
    ASSERT_EQ(ps.result, S_OK) << ps.messages;
    r = reflect(ps.code);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetDesc(&desc), S_OK);
    ASSERT_EQ(desc.ConstantBuffers, 2u);
    ASSERT_EQ(desc.BoundResources, 4u);
    // Constant buffers by register, each paired with its binding by position.
    const char* const buffer_names[] = {"first", "later"};
    const UINT registers[] = {0, 2};
    for (UINT i = 0; i < 2; ++i) {
        D3D11_SHADER_BUFFER_DESC buffer{};
        ASSERT_EQ(r->GetConstantBufferByIndex(i)->GetDesc(&buffer), S_OK);
        EXPECT_STREQ(buffer.Name, buffer_names[i]);
        D3D11_SHADER_INPUT_BIND_DESC bind{};
        ASSERT_EQ(r->GetResourceBindingDesc(i, &bind), S_OK);
        EXPECT_EQ(bind.Type, D3D_SIT_CBUFFER);
        EXPECT_STREQ(bind.Name, buffer_names[i]);
        EXPECT_EQ(bind.BindPoint, registers[i]);
    }
    D3D11_SHADER_INPUT_BIND_DESC sampler{};
    ASSERT_EQ(r->GetResourceBindingDescByName("smp", &sampler), S_OK);
    EXPECT_EQ(sampler.Type, D3D_SIT_SAMPLER);
    // One sample, derived from the code.
    EXPECT_EQ(desc.TextureNormalInstructions, 1u);
    EXPECT_GE(desc.FloatInstructionCount, 1u);
    EXPECT_GT(desc.InstructionCount, desc.TextureNormalInstructions + desc.FloatInstructionCount);
    r->Release();
}

TEST(D3DCompilerReflection, TakesInstructionCountsATestSetsAndRefusesOtherBytes) {
    compiled ps;
    compile(ps, pixel_source, "main", "ps_4_0_level_9_1");
    ASSERT_EQ(ps.result, S_OK) << ps.messages;
    platform::d3dcompiler::instruction_counts heavy;
    heavy.texture_normal = 33;
    heavy.float_instructions = 70;
    platform::d3dcompiler::set_reported_instruction_counts(heavy);
    ID3D11ShaderReflection* r = reflect(ps.code);
    platform::d3dcompiler::set_reported_instruction_counts(std::nullopt);
    ASSERT_NE(r, nullptr);
    D3D11_SHADER_DESC desc{};
    ASSERT_EQ(r->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.TextureNormalInstructions, 33u);
    EXPECT_EQ(desc.FloatInstructionCount, 70u);
    EXPECT_EQ(desc.InstructionCount, 104u);
    r->Release();

    const char garbage[] = "not bytecode at all";
    void* out = nullptr;
    EXPECT_EQ(D3DReflect(garbage, sizeof garbage, IID_ID3D11ShaderReflection, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    // Direct3D 12 programs reflect the same code through their own
    // interface; any other interface is refused.
    EXPECT_EQ(D3DReflect(ps.code->GetBufferPointer(), ps.code->GetBufferSize(), IID_ID3D10Blob, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ID3D12ShaderReflection* d3d12 = nullptr;
    ASSERT_EQ(D3DReflect(ps.code->GetBufferPointer(), ps.code->GetBufferSize(), IID_PPV_ARGS(&d3d12)), S_OK);
    D3D12_SHADER_DESC d3d12_desc{};
    EXPECT_EQ(d3d12->GetDesc(&d3d12_desc), S_OK);
    EXPECT_GT(d3d12_desc.BoundResources, 0u);
    d3d12->Release();
}

TEST(D3DCompilerDisassembly, NumbersInstructionsAndRefusesOtherBytes) {
    compiled ps;
    compile(ps, pixel_source, "main", "ps_5_0");
    ASSERT_EQ(ps.result, S_OK) << ps.messages;
    ID3DBlob* text = nullptr;
    ASSERT_EQ(D3DDisassemble(ps.code->GetBufferPointer(), ps.code->GetBufferSize(),
                             D3D_DISASSEMBLE_ENABLE_INSTRUCTION_NUMBERING, nullptr, &text),
              S_OK);
    const std::string disassembly(static_cast<const char*>(text->GetBufferPointer()));
    text->Release();
    EXPECT_NE(disassembly.find("0: "), std::string::npos);
    EXPECT_NE(disassembly.find("OpImageSampleImplicitLod"), std::string::npos);

    const char garbage[] = "nothing";
    EXPECT_EQ(D3DDisassemble(garbage, sizeof garbage, 0, nullptr, &text), E_INVALIDARG);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
