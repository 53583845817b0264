// Reflection of compiled shaders: buffer information by kind, array
// elements, register order, unsupported resources, merges and failures.
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/tests/shader_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::shader_test;
using vq_shared::testing::error_of;
using profile = hlsl_shader_compilation_profile;

const buffer_binding_info* info_of(const dx_shader_reflection& r, const char* name, std::int32_t index = 0) {
    const auto found = r.bindings.buffer_info.find(binding_point(vq_std::hashed_name(name), index));
    return found == r.bindings.buffer_info.end() ? nullptr : &found->second;
}

const dx_shader_binding* binding_of(const dx_shader_reflection& r, const char* name, std::int32_t index = 0) {
    for (const auto& b : r.bindings.bindings)
        if (b.point == binding_point(vq_std::hashed_name(name), index)) return &b;
    return nullptr;
}

const std::string buffers_source = R"(
cbuffer Frame : register(b1) { float4x4 view_projection; float4 tail; };
struct Particle { float4 position; float4 velocity; float4 color; };
StructuredBuffer<Particle> Particles : register(t0);
ByteAddressBuffer Raw : register(t1);
Buffer<float4> Typed : register(t2);
RWStructuredBuffer<Particle> Output : register(u0);
RWBuffer<float> Counts : register(u1);
Texture2D Maps[4] : register(t3);
SamplerState Linear : register(s0);
float4 main(float4 p : SV_Position) : SV_Target {
    float4 c = mul(view_projection, p) + tail + Particles[0].color + asfloat(Raw.Load4(0)) + Typed[1];
    for (int i = 0; i < 4; ++i) c += Maps[i].Sample(Linear, p.xy);
    Output[1] = Particles[2];
    Counts[0] = c.x;
    return c;
}
)";

class mesh_shader_reflection : public shader_test {};

TEST_F(mesh_shader_reflection, buffers_carry_the_information_of_their_kind_on_both_bytecodes) {
    for (const profile p : {profile::sm_6_0, profile::sm_5_1}) {
        SCOPED_TRACE(static_cast<int>(p));
        const dx_shader_reflection r = reflect(buffers_source, shader_type::pixel, p);
        // The last variable starts at 64 and is 16 long.
        ASSERT_NE(info_of(r, "Frame"), nullptr);
        EXPECT_EQ(*info_of(r, "Frame"), (buffer_binding_info{2, 1, 80, 256, 256, false}));
        ASSERT_NE(info_of(r, "Particles"), nullptr);
        EXPECT_EQ(*info_of(r, "Particles"), (buffer_binding_info{1, 2, 48, 48, 1, false}));
        EXPECT_EQ(*info_of(r, "Output"), (buffer_binding_info{1, 2, 48, 48, 1, false}));
        EXPECT_EQ(*info_of(r, "Raw"), (buffer_binding_info{0, 0, 0, 0, 0, true}));
        EXPECT_EQ(*info_of(r, "Typed"), (buffer_binding_info{}));
        EXPECT_EQ(*info_of(r, "Counts"), (buffer_binding_info{}));
        EXPECT_EQ(info_of(r, "Maps"), nullptr);
        EXPECT_EQ(info_of(r, "Linear"), nullptr);

        // A texture array at t3 is four bindings, t3 to t6.
        for (std::int32_t k = 0; k < 4; ++k) {
            const dx_shader_binding* element = binding_of(r, "Maps", k);
            ASSERT_NE(element, nullptr) << k;
            EXPECT_EQ(element->reg, (dx_typed_register{register_type_shader_resource, 0, 3u + k, 0}));
        }
        EXPECT_EQ(binding_of(r, "Maps", 4), nullptr);
        EXPECT_EQ(binding_of(r, "Frame")->reg, (dx_typed_register{register_type_constant_buffer, 0, 1, 0}));
        EXPECT_EQ(binding_of(r, "Counts")->reg, (dx_typed_register{register_type_unordered_access, 0, 1, 0}));
        EXPECT_EQ(binding_of(r, "Linear")->reg, (dx_typed_register{register_type_sampler, 0, 0, 0}));

        EXPECT_EQ(r.counts[0], 1u);
        EXPECT_EQ(r.counts[1], 7u);
        EXPECT_EQ(r.counts[2], 2u);
        EXPECT_EQ(r.counts[3], 1u);
        EXPECT_EQ(r.buffer_count, 6u);
        EXPECT_TRUE(std::is_sorted(r.bindings.bindings.begin(), r.bindings.bindings.end(),
                                   [](const auto& a, const auto& b) { return a.reg < b.reg; }));
        // Filled only when bindings are merged.
        EXPECT_TRUE(r.bindings.register_map.empty());
    }
}

TEST_F(mesh_shader_reflection, registers_sort_by_type_then_space_then_number) {
    const dx_shader_reflection r = reflect(R"(
Texture2D A : register(t5, space0);
Texture2D B : register(t0, space1);
cbuffer C : register(b7, space2) { float4 c; };
SamplerState S : register(s0);
float4 main(float4 p : SV_Position) : SV_Target { return A.Sample(S, p.xy) + B.Sample(S, p.xy) + c; }
)");
    ASSERT_EQ(r.bindings.bindings.size(), 4u);
    EXPECT_EQ(r.bindings.bindings[0].point, binding_point("C"));
    EXPECT_EQ(r.bindings.bindings[1].point, binding_point("A"));
    EXPECT_EQ(r.bindings.bindings[2].point, binding_point("B"));
    EXPECT_EQ(r.bindings.bindings[2].reg, (dx_typed_register{1, 1, 0, 0}));
    EXPECT_EQ(r.bindings.bindings[3].point, binding_point("S"));
}

TEST_F(mesh_shader_reflection, a_mesh_shader_reflects_from_its_declarations) {
    const dx_shader_reflection r = reflect(R"(
cbuffer Meshlet : register(b0) { float4x4 transform; uint count; };
struct Vertex { float4 position; };
StructuredBuffer<Vertex> Vertices : register(t2);
struct VertexOut { float4 position : SV_Position; };
[outputtopology("triangle")]
[numthreads(3, 1, 1)]
void main(uint i : SV_GroupIndex, out vertices VertexOut verts[3], out indices uint3 tris[1])
{
    SetMeshOutputCounts(3, 1);
    verts[i].position = mul(transform, Vertices[i + count].position);
    if (i == 0) tris[0] = uint3(0, 1, 2);
}
)",
                                           shader_type::mesh, profile::sm_6_5);
    // The compiler stand-in checks mesh shaders by their declarations only:
    // the kinds and registers are the declared ones, the layouts unknown.
    ASSERT_NE(info_of(r, "Meshlet"), nullptr);
    EXPECT_EQ(*info_of(r, "Meshlet"), (buffer_binding_info{2, 1, 0, 0, 256, false}));
    ASSERT_NE(info_of(r, "Vertices"), nullptr);
    EXPECT_EQ(info_of(r, "Vertices")->kind, 1);
    EXPECT_EQ(binding_of(r, "Meshlet")->reg, (dx_typed_register{register_type_constant_buffer, 0, 0, 0}));
    EXPECT_EQ(binding_of(r, "Vertices")->reg, (dx_typed_register{register_type_shader_resource, 0, 2, 0}));
    EXPECT_EQ(r.bindings.bindings.size(), 2u);
}

TEST_F(mesh_shader_reflection, append_buffers_and_unknown_types_cannot_be_reflected) {
    const std::string append = error_of([&] {
        reflect(R"(
struct Item { float4 value; };
AppendStructuredBuffer<Item> Items : register(u0);
[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { Item i; i.value = float4(id, 1); Items.Append(i); }
)",
                shader_type::compute);
    });
    EXPECT_NE(append.find("Expression: No expression; always throws\nMessage: Unsupported shader input_bind type."),
              std::string::npos)
        << append;

    dx_shader_reflection r;
    const auto no_size = [](const char*) { return 0u; };
    for (const D3D_SHADER_INPUT_TYPE refused :
         {D3D_SIT_TBUFFER, D3D_SIT_UAV_CONSUME_STRUCTURED, D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER,
          D3D_SIT_RTACCELERATIONSTRUCTURE, D3D_SIT_UAV_FEEDBACKTEXTURE}) {
        D3D12_SHADER_INPUT_BIND_DESC bind{};
        bind.Name = "X";
        bind.Type = refused;
        bind.BindCount = 1;
        EXPECT_TRUE(error_of([&] { reflect_resource(r, bind, no_size); }).ends_with(
            "Message: Unsupported shader input_bind type."))
            << refused;
    }
    // An unbounded array adds nothing.
    D3D12_SHADER_INPUT_BIND_DESC unbounded{};
    unbounded.Name = "Bindless";
    unbounded.Type = D3D_SIT_TEXTURE;
    unbounded.BindCount = 0;
    reflect_resource(r, unbounded, no_size);
    EXPECT_TRUE(r.bindings.bindings.empty());
    EXPECT_EQ(r.counts[1], 0u);
}

TEST_F(mesh_shader_reflection, failed_native_calls_name_their_expression) {
    const shader_bytecode dxbc = compile(buffers_source, shader_type::pixel, profile::sm_5_1);
    platform::inject_fault("D3DReflect", E_FAIL);
    const std::string reflect_failed = error_of([&] { reflection::reflect_hlsl_shader(dxbc, nullptr); });
    EXPECT_NE(reflect_failed.find("File: sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.cpp"),
              std::string::npos);
    EXPECT_NE(reflect_failed.find("Expression: D3DReflect( bytecode.pointer(), bytecode.size(), "
                                  "IID_PPV_ARGS(native.receive()))\nError: "),
              std::string::npos)
        << reflect_failed;

    const shader_bytecode dxil = compile(buffers_source);
    platform::inject_fault("IDxcContainerReflection::GetPartReflection", E_FAIL);
    const std::string part_failed = error_of([&] { reflection::reflect_hlsl_shader(dxil, &compiler.dxc()); });
    EXPECT_NE(part_failed.find("File: sdk_mesh/vq_gfx_project/vq_gfx/dxc_compiler.cpp"), std::string::npos);
    EXPECT_TRUE(part_failed.ends_with("Expression: m_impl->container_reflection->GetPartReflection( shader_idx, "
                                      "__uuidof(result.get()), reinterpret_cast<void**>(result.receive()))"))
        << part_failed;
    // DXIL without a compiler cannot be read.
    EXPECT_NE(error_of([&] { reflection::reflect_hlsl_shader(dxil, nullptr); }).find("Expression: compiler != nullptr"),
              std::string::npos);
}

TEST(mesh_shader_bindings, merging_collapses_equal_bindings_keeps_names_sharing_a_register_and_the_first_info) {
    dx_shader_bindings combined;
    add_binding(combined, "Frame", 0, 0, 0, register_type_constant_buffer);
    add_binding(combined, "Albedo", 0, 0, 0, register_type_shader_resource);
    combined.buffer_info[binding_point("Frame")] = constant_buffer_info(64);

    dx_shader_bindings shader;
    add_binding(shader, "Normals", 0, 0, 1, register_type_shader_resource);
    add_binding(shader, "Frame", 0, 0, 0, register_type_constant_buffer);
    add_binding(shader, "Detail", 0, 0, 0, register_type_shader_resource);
    shader.buffer_info[binding_point("Frame")] = constant_buffer_info(128);
    shader.buffer_info[binding_point("Normals")] = typed_buffer_info();

    merge_bindings(combined, shader);
    ASSERT_EQ(combined.bindings.size(), 4u);
    EXPECT_EQ(combined.bindings[0].point, binding_point("Frame"));
    const dx_register_run t0 = combined.register_map.at(dx_typed_register{1, 0, 0, 0});
    EXPECT_EQ(t0.first, 1u);
    EXPECT_EQ(t0.count, 2u);
    EXPECT_EQ(combined.register_map.at(dx_typed_register{1, 0, 1, 0}).first, 3u);
    EXPECT_EQ(combined.register_map.size(), 3u);
    EXPECT_EQ(combined.buffer_info.at(binding_point("Frame")).size, 64u);
    EXPECT_EQ(combined.buffer_info.size(), 2u);
    // The same name at another array index is another binding.
    dx_shader_bindings second;
    add_binding(second, "Frame", 1, 0, 0, register_type_constant_buffer);
    merge_bindings(combined, second);
    EXPECT_EQ(combined.register_map.at(dx_typed_register{0, 0, 0, 0}).count, 2u);
}

}  // namespace
