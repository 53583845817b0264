#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/dxc/shader_declarations.hpp"
#include "platform/machine/faults.hpp"

namespace {

template <class T>
struct released {
    T* p = nullptr;
    released() = default;
    released(const released&) = delete;
    released(released&& other) noexcept : p(other.p) { other.p = nullptr; }
    ~released() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// The engine's own switches: row-major matrices unless a shader says
// otherwise.
const std::vector<std::wstring> engine_arguments = {L"-Ges", L"-Zpr", L" -O3", L" -Zi"};

std::vector<std::uint8_t> compile(const std::string& source, const std::wstring& profile,
                                  const std::vector<std::wstring>& arguments = engine_arguments) {
    released<IDxcCompiler> compiler;
    released<IDxcLibrary> library;
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.out())), S_OK);
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library.out())), S_OK);
    released<IDxcBlobEncoding> blob;
    library->CreateBlobWithEncodingFromPinned(source.data(), static_cast<UINT32>(source.size()), DXC_CP_UTF8,
                                              blob.out());
    std::vector<LPCWSTR> pointers;
    for (const auto& argument : arguments) pointers.push_back(argument.c_str());
    released<IDxcOperationResult> operation;
    EXPECT_EQ(compiler->Compile(blob.p, L"reflected", L"main", profile.c_str(), pointers.data(),
                                static_cast<UINT32>(pointers.size()), nullptr, 0, nullptr, operation.out()),
              S_OK);
    HRESULT status = E_FAIL;
    operation->GetStatus(&status);
    released<IDxcBlobEncoding> errors;
    operation->GetErrorBuffer(errors.out());
    EXPECT_EQ(status, S_OK) << std::string(static_cast<const char*>(errors->GetBufferPointer()),
                                           errors->GetBufferSize());
    released<IDxcBlob> code;
    operation->GetResult(code.out());
    if (!code.p) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(code->GetBufferPointer());
    return {bytes, bytes + code->GetBufferSize()};
}

class container {
public:
    explicit container(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
        EXPECT_EQ(DxcCreateInstance(CLSID_DxcContainerReflection, IID_PPV_ARGS(reflection_.out())), S_OK);
        EXPECT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library_.out())), S_OK);
        released<IDxcBlobEncoding> blob;
        library_->CreateBlobWithEncodingFromPinned(bytes_.data(), static_cast<UINT32>(bytes_.size()), DXC_CP_ACP,
                                                   blob.out());
        load_result = reflection_->Load(blob.p);
    }

    HRESULT part_reflection(released<ID3D12ShaderReflection>& out, REFIID riid = IID_ID3D11ShaderReflection) {
        UINT32 index = 0;
        if (HRESULT found = reflection_->FindFirstPartKind(hlsl::DFCC_DXIL, &index); found != S_OK) return found;
        return reflection_->GetPartReflection(index, riid, reinterpret_cast<void**>(out.out()));
    }
    IDxcContainerReflection* object() const { return reflection_.p; }

    HRESULT load_result = E_FAIL;

private:
    std::vector<std::uint8_t> bytes_;
    released<IDxcContainerReflection> reflection_;
    released<IDxcLibrary> library_;
};

released<ID3D12ShaderReflection> reflect(const std::string& source, const std::wstring& profile,
                                         const std::vector<std::wstring>& arguments = engine_arguments) {
    container c(compile(source, profile, arguments));
    released<ID3D12ShaderReflection> out;
    EXPECT_EQ(c.part_reflection(out), S_OK);
    return out;
}

std::map<std::string, D3D12_SHADER_INPUT_BIND_DESC> bindings(ID3D12ShaderReflection* reflection) {
    D3D12_SHADER_DESC desc{};
    EXPECT_EQ(reflection->GetDesc(&desc), S_OK);
    std::map<std::string, D3D12_SHADER_INPUT_BIND_DESC> out;
    for (UINT i = 0; i < desc.BoundResources; ++i) {
        D3D12_SHADER_INPUT_BIND_DESC bind{};
        EXPECT_EQ(reflection->GetResourceBindingDesc(i, &bind), S_OK);
        EXPECT_TRUE(out.emplace(bind.Name, bind).second) << "listed twice: " << bind.Name;
    }
    return out;
}

struct binding_details {
    UINT count = 1;
    UINT space = 0;
    int dimension = -1;  // -1: not checked
    int return_type = -1;
    int stride = -1;
};

struct binding_expectation {
    const char* name;
    D3D_SHADER_INPUT_TYPE type;
    UINT point;
    binding_details details;
};

// The shader's bindings, checked against a table that lists all of them
// (counter buffers, for one, must not appear on their own).
std::map<std::string, D3D12_SHADER_INPUT_BIND_DESC> expect_bindings(ID3D12ShaderReflection* reflection,
                                                                    std::initializer_list<binding_expectation> table) {
    const auto all = bindings(reflection);
    EXPECT_EQ(all.size(), table.size());
    for (const binding_expectation& e : table) {
        SCOPED_TRACE(e.name);
        auto found = all.find(e.name);
        if (found == all.end()) {
            ADD_FAILURE() << "missing";
            continue;
        }
        const D3D12_SHADER_INPUT_BIND_DESC& bind = found->second;
        EXPECT_EQ(bind.Type, e.type);
        EXPECT_EQ(bind.BindPoint, e.point);
        EXPECT_EQ(bind.BindCount, e.details.count);
        EXPECT_EQ(bind.Space, e.details.space);
        if (e.details.dimension >= 0) {
            EXPECT_EQ(bind.Dimension, e.details.dimension);
        }
        if (e.details.return_type >= 0) {
            EXPECT_EQ(bind.ReturnType, e.details.return_type);
        }
        if (e.details.stride >= 0) {
            EXPECT_EQ(bind.NumSamples, static_cast<UINT>(e.details.stride));
        }
    }
    return all;
}

struct variable_place {
    std::string name;
    UINT offset;
    UINT size;
};

std::vector<variable_place> variables(ID3D12ShaderReflection* reflection, const char* buffer_name) {
    ID3D12ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByName(buffer_name);
    D3D12_SHADER_BUFFER_DESC desc{};
    EXPECT_EQ(buffer->GetDesc(&desc), S_OK) << buffer_name;
    std::vector<variable_place> out;
    for (UINT i = 0; i < desc.Variables; ++i) {
        D3D12_SHADER_VARIABLE_DESC variable{};
        EXPECT_EQ(buffer->GetVariableByIndex(i)->GetDesc(&variable), S_OK);
        out.push_back({variable.Name, variable.StartOffset, variable.Size});
    }
    return out;
}

std::vector<D3D12_SIGNATURE_PARAMETER_DESC> signature(ID3D12ShaderReflection* reflection, bool outputs) {
    D3D12_SHADER_DESC desc{};
    reflection->GetDesc(&desc);
    std::vector<D3D12_SIGNATURE_PARAMETER_DESC> out(outputs ? desc.OutputParameters : desc.InputParameters);
    for (UINT i = 0; i < out.size(); ++i)
        EXPECT_EQ(outputs ? reflection->GetOutputParameterDesc(i, &out[i]) : reflection->GetInputParameterDesc(i, &out[i]),
                  S_OK);
    return out;
}

const char* vertex_shader = R"(
cbuffer Frame : register(b1) {
    column_major float3x3 rotation;
    float after_rotation;
    float4x4 world;
    float weights[3];
    float3 direction;
    float tail;
};
struct VertexIn {
    float3 Position : Position;
    float2 uv : TexCoord1;
    uint id : SV_VertexID;
};
struct VertexOut { float4 position : SV_Position; float2 uv : TEXCOORD0; };
VertexOut main(VertexIn v) {
    VertexOut o;
    float3 p = mul(rotation, v.Position) * after_rotation + direction * weights[v.id % 3] + tail;
    o.position = mul(world, float4(p, 1));
    o.uv = v.uv;
    return o;
}
)";

TEST(shader_reflection, vertex_shader_reports_its_signatures_with_the_source_spelling) {
    auto reflection = reflect(vertex_shader, L"vs_6_0");
    ASSERT_TRUE(reflection.p);
    D3D12_SHADER_DESC desc{};
    ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
    EXPECT_EQ(D3D12_SHVER_GET_TYPE(desc.Version), static_cast<UINT>(D3D12_SHVER_VERTEX_SHADER));
    EXPECT_EQ(D3D12_SHVER_GET_MAJOR(desc.Version), 6u);
    EXPECT_EQ(desc.TempRegisterCount, 0u);

    const auto inputs = signature(reflection.p, false);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_STREQ(inputs[0].SemanticName, "Position");
    EXPECT_EQ(inputs[0].SemanticIndex, 0u);
    EXPECT_EQ(inputs[0].Mask, 0x7);
    EXPECT_EQ(inputs[0].ComponentType, D3D_REGISTER_COMPONENT_FLOAT32);
    EXPECT_STREQ(inputs[1].SemanticName, "TexCoord");
    EXPECT_EQ(inputs[1].SemanticIndex, 1u);
    EXPECT_EQ(inputs[1].Mask, 0x3);
    EXPECT_STREQ(inputs[2].SemanticName, "SV_VertexID");
    EXPECT_EQ(inputs[2].SystemValueType, D3D_NAME_VERTEX_ID);
    EXPECT_EQ(inputs[2].ComponentType, D3D_REGISTER_COMPONENT_UINT32);

    const auto outputs = signature(reflection.p, true);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_STREQ(outputs[0].SemanticName, "SV_Position");
    EXPECT_EQ(outputs[0].SystemValueType, D3D_NAME_POSITION);
    EXPECT_STREQ(outputs[1].SemanticName, "TEXCOORD");
    EXPECT_EQ(outputs[1].SemanticIndex, 0u);

    // HLSL packing, not glslang's: the scalar after the column-major
    // float3x3 shares its last register.
    const auto frame = bindings(reflection.p).at("Frame");
    EXPECT_EQ(frame.Type, D3D_SIT_CBUFFER);
    EXPECT_EQ(frame.BindPoint, 1u);
    EXPECT_EQ(frame.BindCount, 1u);
    const std::vector<variable_place> expected = {
        {"rotation", 0, 44}, {"after_rotation", 44, 4}, {"world", 48, 64},
        {"weights", 112, 36}, {"direction", 148, 12},   {"tail", 160, 4},
    };
    const auto actual = variables(reflection.p, "Frame");
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].offset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(actual[i].size, expected[i].size) << expected[i].name;
    }
    D3D12_SHADER_BUFFER_DESC buffer{};
    ASSERT_EQ(reflection->GetConstantBufferByName("Frame")->GetDesc(&buffer), S_OK);
    EXPECT_EQ(buffer.Type, D3D_CT_CBUFFER);
    EXPECT_EQ(buffer.Size, 176u);

    // Matrix and array types as the engine's constant writers read them.
    D3D12_SHADER_TYPE_DESC type{};
    auto* frame_buffer = reflection->GetConstantBufferByName("Frame");
    ASSERT_EQ(frame_buffer->GetVariableByName("world")->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.Class, D3D_SVC_MATRIX_ROWS);  // -Zpr
    EXPECT_EQ(type.Rows, 4u);
    EXPECT_STREQ(type.Name, "float4x4");
    ASSERT_EQ(frame_buffer->GetVariableByName("rotation")->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.Class, D3D_SVC_MATRIX_COLUMNS);
    ASSERT_EQ(frame_buffer->GetVariableByName("weights")->GetType()->GetDesc(&type), S_OK);
    EXPECT_EQ(type.Class, D3D_SVC_SCALAR);
    EXPECT_EQ(type.Elements, 3u);
}

const char* pixel_shader = R"(
struct Material { float4 tint; float roughness; };
ConstantBuffer<Material> material : register(b2, space1);
cbuffer Lighting : register(b2) { float3 light_direction; float intensity; };
Texture2D<float4> albedo : register(t0);
Texture2DArray layers : register(t1);
TextureCube environment : register(t2);
Texture2DMS<float4> multisampled : register(t3);
Texture3D<uint> volume : register(t4);
Buffer<float4> texels : register(t5);
Texture2D detail[4] : register(t6);
SamplerState linear_sampler : register(s0);
SamplerComparisonState shadow_sampler : register(s1);
struct PixelIn { float4 position : SV_Position; float2 uv : TexCoord; nointerpolation uint layer : Layer; };
struct PixelOut { float4 color : SV_Target0; float4 extra : SV_Target2; float depth : SV_Depth; };
PixelOut main(PixelIn i) {
    PixelOut o;
    float4 c = albedo.Sample(linear_sampler, i.uv) * material.tint;
    c += layers.Sample(linear_sampler, float3(i.uv, i.layer));
    c += environment.Sample(linear_sampler, float3(i.uv, 1));
    c += multisampled.Load(int2(0, 0), 0) + volume.Load(int4(0, 0, 0, 0)) + texels[i.layer];
    c += detail[i.layer].Sample(linear_sampler, i.uv);
    c *= layers.SampleCmp(shadow_sampler, float3(i.uv, 0), 0.5) * intensity * light_direction.x;
    o.color = c;
    o.extra = material.roughness;
    o.depth = i.position.z;
    return o;
}
)";

TEST(shader_reflection, pixel_shader_reports_textures_samplers_and_constant_buffers) {
    auto reflection = reflect(pixel_shader, L"ps_6_0");
    ASSERT_TRUE(reflection.p);
    const auto all = expect_bindings(
        reflection.p,
        {
            {"material", D3D_SIT_CBUFFER, 2, {.space = 1, .dimension = D3D_SRV_DIMENSION_UNKNOWN}},
            {"Lighting", D3D_SIT_CBUFFER, 2, {.dimension = D3D_SRV_DIMENSION_UNKNOWN}},
            {"albedo", D3D_SIT_TEXTURE, 0,
             {.dimension = D3D_SRV_DIMENSION_TEXTURE2D, .return_type = D3D_RETURN_TYPE_FLOAT}},
            {"layers", D3D_SIT_TEXTURE, 1, {.dimension = D3D_SRV_DIMENSION_TEXTURE2DARRAY}},
            {"environment", D3D_SIT_TEXTURE, 2, {.dimension = D3D_SRV_DIMENSION_TEXTURECUBE}},
            {"multisampled", D3D_SIT_TEXTURE, 3, {.dimension = D3D_SRV_DIMENSION_TEXTURE2DMS}},
            {"volume", D3D_SIT_TEXTURE, 4,
             {.dimension = D3D_SRV_DIMENSION_TEXTURE3D, .return_type = D3D_RETURN_TYPE_UINT}},
            {"texels", D3D_SIT_TEXTURE, 5, {.dimension = D3D_SRV_DIMENSION_BUFFER}},
            {"detail", D3D_SIT_TEXTURE, 6, {.count = 4, .dimension = D3D_SRV_DIMENSION_TEXTURE2D}},
            {"linear_sampler", D3D_SIT_SAMPLER, 0, {.return_type = D3D_RETURN_TYPE_UNKNOWN}},
            {"shadow_sampler", D3D_SIT_SAMPLER, 1, {.return_type = D3D_RETURN_TYPE_UNKNOWN}},
        });
    EXPECT_EQ(all.at("shadow_sampler").uFlags, static_cast<UINT>(D3D_SIF_COMPARISON_SAMPLER));
    EXPECT_EQ(all.at("linear_sampler").uFlags, 0u);

    const auto material = variables(reflection.p, "material");
    ASSERT_EQ(material.size(), 2u);
    EXPECT_EQ(material[1].name, "roughness");
    EXPECT_EQ(material[1].offset, 16u);

    const auto outputs = signature(reflection.p, true);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_STREQ(outputs[0].SemanticName, "SV_Target");
    EXPECT_EQ(outputs[0].Register, 0u);
    EXPECT_EQ(outputs[1].SemanticIndex, 2u);
    EXPECT_EQ(outputs[1].Register, 2u);
    EXPECT_EQ(outputs[1].SystemValueType, D3D_NAME_TARGET);
    EXPECT_STREQ(outputs[2].SemanticName, "SV_Depth");
    EXPECT_EQ(outputs[2].SystemValueType, D3D_NAME_DEPTH);
    const auto inputs = signature(reflection.p, false);
    bool layer_found = false;
    for (const auto& input : inputs)
        if (std::string(input.SemanticName) == "Layer") layer_found = true;
    EXPECT_TRUE(layer_found);
}

const char* compute_shader = R"(
struct Particle { float3 position; float life; };
RWStructuredBuffer<Particle> particles : register(u0);
AppendStructuredBuffer<uint> alive : register(u1);
ConsumeStructuredBuffer<uint> dead : register(u2);
RWByteAddressBuffer raw : register(u3);
RWTexture2D<float4> image : register(u4);
RWStructuredBuffer<uint> counted : register(u5);
RWBuffer<float4> typed : register(u6);
ByteAddressBuffer input_bytes : register(t0);
StructuredBuffer<uint> input_words : register(t1);
StructuredBuffer<float3> input_vectors : register(t2);
cbuffer Params : register(b0) { uint count; float dt; };
float global_scale;
[numthreads(64, 2, 1)]
void main(uint3 id : SV_DispatchThreadID) {
    Particle p = particles[id.x];
    p.life -= dt * global_scale + asfloat(input_bytes.Load(id.x * 4)) + input_words[id.x] + input_vectors[id.x].x;
    particles[id.x] = p;
    if (p.life > 0) alive.Append(id.x);
    else raw.Store(dead.Consume() * 4, count);
    image[id.xy] = float4(1, 1, 1, 1);
    counted[counted.IncrementCounter()] = 1;
    typed[id.x] = float4(0, 0, 0, 0);
}
)";

TEST(shader_reflection, compute_shader_reports_buffer_kinds_strides_and_thread_group) {
    auto reflection = reflect(compute_shader, L"cs_6_0");
    ASSERT_TRUE(reflection.p);
    const auto all = expect_bindings(reflection.p,
                                     {
                                         {"particles", D3D_SIT_UAV_RWSTRUCTURED, 0, {.stride = 16}},
                                         {"alive", D3D_SIT_UAV_APPEND_STRUCTURED, 1, {.stride = 4}},
                                         {"dead", D3D_SIT_UAV_CONSUME_STRUCTURED, 2, {.stride = 4}},
                                         {"raw", D3D_SIT_UAV_RWBYTEADDRESS, 3, {.stride = 0}},
                                         {"image", D3D_SIT_UAV_RWTYPED, 4, {}},
                                         {"counted", D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER, 5, {.stride = 4}},
                                         {"typed", D3D_SIT_UAV_RWTYPED, 6, {}},
                                         {"input_bytes", D3D_SIT_BYTEADDRESS, 0, {.stride = 0}},
                                         {"input_words", D3D_SIT_STRUCTURED, 1, {.stride = 4}},
                                         // The HLSL stride, not the padded SPIR-V one.
                                         {"input_vectors", D3D_SIT_STRUCTURED, 2, {.stride = 12}},
                                         {"Params", D3D_SIT_CBUFFER, 0, {}},
                                         // The register Params leaves free.
                                         {"$Globals", D3D_SIT_CBUFFER, 1, {}},
                                     });
    EXPECT_EQ(all.at("typed").Dimension, D3D_SRV_DIMENSION_BUFFER);
    EXPECT_EQ(all.at("image").Dimension, D3D_SRV_DIMENSION_TEXTURE2D);

    UINT x = 0, y = 0, z = 0;
    EXPECT_EQ(reflection->GetThreadGroupSize(&x, &y, &z), 128u);
    EXPECT_EQ(x, 64u);
    EXPECT_EQ(y, 2u);
    EXPECT_EQ(z, 1u);
    D3D12_SHADER_DESC desc{};
    ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.InputParameters, 0u);  // thread ids are no signature elements
    EXPECT_EQ(D3D12_SHVER_GET_TYPE(desc.Version), static_cast<UINT>(D3D12_SHVER_COMPUTE_SHADER));

    // Constant buffers come first; structured buffers add element records
    // of another buffer type, which constant readers skip.
    D3D12_SHADER_BUFFER_DESC first{};
    ASSERT_EQ(reflection->GetConstantBufferByIndex(0)->GetDesc(&first), S_OK);
    EXPECT_EQ(first.Type, D3D_CT_CBUFFER);
    D3D12_SHADER_BUFFER_DESC element{};
    ASSERT_EQ(reflection->GetConstantBufferByName("particles")->GetDesc(&element), S_OK);
    EXPECT_EQ(element.Type, D3D_CT_RESOURCE_BIND_INFO);
    EXPECT_EQ(element.Size, 16u);
    EXPECT_EQ(variables(reflection.p, "$Globals")[0].name, "global_scale");
}

TEST(shader_reflection, registers_of_every_class_are_reported_unshifted) {
    auto reflection = reflect(R"(
cbuffer c : register(b0) { float4 v; };
Texture2D t : register(t0);
SamplerState s : register(s0);
RWTexture2D<float4> u : register(u0);
[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { u[id.xy] = t.SampleLevel(s, float2(0, 0), 0) * v; }
)",
                              L"cs_6_0");
    ASSERT_TRUE(reflection.p);
    for (const auto& [name, bind] : bindings(reflection.p)) EXPECT_EQ(bind.BindPoint, 0u) << name;
}

TEST(shader_reflection, missing_objects_and_failures_are_reported_not_crashed_on) {
    platform::scoped_faults faults;
    container c(compile(compute_shader, L"cs_6_0"));
    released<ID3D12ShaderReflection> reflection;
    ASSERT_EQ(c.part_reflection(reflection), S_OK);

    // Lookups that match nothing give objects whose descriptions fail.
    D3D12_SHADER_BUFFER_DESC buffer{};
    EXPECT_EQ(reflection->GetConstantBufferByIndex(99)->GetDesc(&buffer), E_FAIL);
    EXPECT_EQ(reflection->GetConstantBufferByName("nothing")->GetDesc(&buffer), E_FAIL);
    D3D12_SHADER_VARIABLE_DESC variable{};
    EXPECT_EQ(reflection->GetConstantBufferByName("Params")->GetVariableByIndex(7)->GetDesc(&variable), E_FAIL);
    D3D12_SHADER_TYPE_DESC type{};
    EXPECT_EQ(reflection->GetConstantBufferByIndex(99)->GetVariableByIndex(0)->GetType()->GetDesc(&type), E_FAIL);
    D3D12_SHADER_INPUT_BIND_DESC bind{};
    EXPECT_EQ(reflection->GetResourceBindingDesc(99, &bind), E_INVALIDARG);
    D3D12_SIGNATURE_PARAMETER_DESC parameter{};
    EXPECT_EQ(reflection->GetInputParameterDesc(0, &parameter), E_INVALIDARG);

    // Injected failures of the calls the engine checks.
    const struct {
        const char* call;
        std::function<HRESULT()> make;
    } calls[] = {
        {"ID3D12ShaderReflection::GetDesc",
         [&] {
             D3D12_SHADER_DESC d{};
             return reflection->GetDesc(&d);
         }},
        {"ID3D12ShaderReflection::GetResourceBindingDesc", [&] { return reflection->GetResourceBindingDesc(0, &bind); }},
        {"ID3D12ShaderReflectionConstantBuffer::GetDesc",
         [&] { return reflection->GetConstantBufferByIndex(0)->GetDesc(&buffer); }},
        {"ID3D12ShaderReflectionVariable::GetDesc",
         [&] { return reflection->GetConstantBufferByIndex(0)->GetVariableByIndex(0)->GetDesc(&variable); }},
        {"ID3D12ShaderReflectionType::GetDesc",
         [&] { return reflection->GetConstantBufferByIndex(0)->GetVariableByIndex(0)->GetType()->GetDesc(&type); }},
    };
    for (const auto& call : calls) {
        platform::inject_fault(call.call, E_OUTOFMEMORY);
        EXPECT_EQ(call.make(), E_OUTOFMEMORY) << call.call;
        EXPECT_EQ(call.make(), S_OK) << call.call;
    }

    platform::inject_fault("IDxcContainerReflection::GetPartReflection", E_FAIL);
    released<ID3D12ShaderReflection> refused;
    EXPECT_EQ(c.part_reflection(refused), E_FAIL);
    EXPECT_EQ(refused.p, nullptr);
    EXPECT_EQ(c.part_reflection(refused, IID_IDxcBlob), E_NOINTERFACE);
    void* none = nullptr;
    EXPECT_EQ(c.object()->GetPartReflection(1, IID_ID3D12ShaderReflection, &none), E_INVALIDARG);  // not code
}

TEST(shader_reflection, a_reflection_outlives_the_next_load_and_damaged_code_is_refused) {
    container c(compile(vertex_shader, L"vs_6_0"));
    released<ID3D12ShaderReflection> first;
    ASSERT_EQ(c.part_reflection(first), S_OK);

    // A second container loaded into the same object does not change the
    // reflection already handed out.
    auto damaged = platform::dxc::write_shader_container({{hlsl::DFCC_DXIL, {1, 2, 3, 4, 5, 6, 7, 8}}});
    released<IDxcLibrary> library;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library.out())), S_OK);
    released<IDxcBlobEncoding> blob;
    library->CreateBlobWithEncodingFromPinned(damaged.data(), static_cast<UINT32>(damaged.size()), DXC_CP_ACP,
                                              blob.out());
    ASSERT_EQ(c.object()->Load(blob.p), S_OK);
    void* none = nullptr;
    EXPECT_EQ(c.object()->GetPartReflection(0, IID_ID3D12ShaderReflection, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);

    D3D12_SHADER_DESC desc{};
    ASSERT_EQ(first->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.InputParameters, 3u);
    EXPECT_EQ(variables(first.p, "Frame").size(), 6u);
}

// Code parts from a file (a compiled-shader cache) may hold anything; words
// that look like SPIR-V but are not valid are refused before the
// cross-compiler reads them (a damaged id bound made it reserve 96 GB, a
// damaged instruction can make it read out of bounds).
TEST(shader_reflection, code_that_is_no_valid_spirv_is_refused_before_it_is_read) {
    const auto compiled = compile(vertex_shader, L"vs_6_0");
    const auto parts = platform::dxc::read_shader_container(compiled.data(), compiled.size());
    ASSERT_TRUE(parts.has_value());
    const struct {
        const char* damage;
        std::size_t word;
        std::uint32_t value;
    } cases[] = {
        {"id bound beyond reason", 3, 0x7FFFFFFFu},
        {"first instruction with a word count of 0", 5, 0x00000011u},
        {"first instruction longer than the code", 5, 0xFFFF0011u},
    };
    // A compute shader whose code a fuzzer damaged: well-formed enough for
    // the container, with a decoration that made the cross-compiler reserve
    // 96 GB.
    std::ifstream file(std::string(PROJECT_SOURCE_DIR) + "/platform/dxc/tests/data/damaged_member_decoration.blob",
                       std::ios::binary);
    const std::vector<std::uint8_t> fuzzed((std::istreambuf_iterator<char>(file)), {});
    container from_fuzzer(fuzzed);
    ASSERT_EQ(from_fuzzer.load_result, S_OK);
    released<ID3D12ShaderReflection> none;
    EXPECT_EQ(from_fuzzer.part_reflection(none), E_FAIL);
    EXPECT_EQ(none.p, nullptr);

    for (const auto& c : cases) {
        auto damaged_parts = *parts;
        for (auto& part : damaged_parts) {
            if (part.kind != hlsl::DFCC_DXIL) continue;
            ASSERT_GT(part.bytes.size(), (c.word + 1) * 4);
            for (int i = 0; i < 4; ++i) part.bytes[c.word * 4 + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
        }
        container damaged(platform::dxc::write_shader_container(damaged_parts));
        ASSERT_EQ(damaged.load_result, S_OK) << c.damage;
        released<ID3D12ShaderReflection> out;
        EXPECT_EQ(damaged.part_reflection(out), E_FAIL) << c.damage;
        EXPECT_EQ(out.p, nullptr) << c.damage;
    }
}

TEST(shader_declarations, scanning_finds_spellings_and_buffer_kinds_but_not_comments) {
    const auto found = platform::dxc::scan_shader_declarations(R"(
// ByteAddressBuffer commented : Ignored;
/* RWByteAddressBuffer blocked; */
RWByteAddressBuffer raw : register(u0);
ByteAddressBuffer<uint> odd;
AppendStructuredBuffer<Data<float> > appended : register(u1);
ConsumeStructuredBuffer<uint> consumed;
SamplerComparisonState shadow;
cbuffer c : register(b0) { float4 v : packoffset(c0); };
struct In { float3 p : Position; float2 uv : TexCoord3; };
float4 main(In i) : SV_Target { return i.p.x > 0 ? 1 : v; }
)",
                                                               "ps_6_0");
    EXPECT_EQ(found.byte_address_buffers, (std::vector<std::string>{"raw", "odd"}));
    EXPECT_EQ(found.append_buffers, (std::vector<std::string>{"appended"}));
    EXPECT_EQ(found.consume_buffers, (std::vector<std::string>{"consumed"}));
    EXPECT_EQ(found.comparison_samplers, (std::vector<std::string>{"shadow"}));
    EXPECT_EQ(found.semantic_spelling("POSITION"), "Position");
    EXPECT_EQ(found.semantic_spelling("TEXCOORD3"), "TexCoord3");
    EXPECT_EQ(found.semantic_spelling("SV_TARGET"), "SV_Target");
    EXPECT_EQ(found.semantic_spelling("NORMAL"), "NORMAL");  // not in the source
    EXPECT_FALSE(found.is_byte_address_buffer("commented"));
    EXPECT_FALSE(found.is_byte_address_buffer("blocked"));

    // The part survives a round trip; damaged lines are skipped.
    auto bytes = platform::dxc::write_declarations_part(found);
    const std::string junk = "no_blank\nunknown key\nsemantic \nappend\n";
    bytes.insert(bytes.end(), junk.begin(), junk.end());
    const auto read = platform::dxc::read_declarations_part(bytes);
    EXPECT_EQ(read.profile, "ps_6_0");
    EXPECT_EQ(read.semantics, found.semantics);
    EXPECT_EQ(read.byte_address_buffers, found.byte_address_buffers);
    EXPECT_EQ(read.append_buffers, found.append_buffers);
    EXPECT_EQ(read.comparison_samplers, found.comparison_samplers);
}

}  // namespace
