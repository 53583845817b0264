// Binding layouts from real shaders: clashes, validation against the sets,
// root parameter order, table ranges, dynamic buffers, limits and the root
// signature they make.
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/device_fixture.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/tests/shader_fixture.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/tests/log_capture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using vq_gfx::dx12::testing::message_of;
using vq_shared::testing::error_of;
using profile = hlsl_shader_compilation_profile;

// The logic error's text, or "" when there is none.
template <typename F>
std::string logic_error_of(F&& f) {
    try {
        f();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "";
}

// The decoded root signature as one line per parameter.
std::string describe(const platform::d3d12::decoded_root_signature& rs) {
    static const char* range_names[] = {"SRV", "UAV", "CBV", "SAMPLER"};
    static const char* parameter_names[] = {"TABLE", "CONSTANTS", "CBV", "SRV", "UAV"};
    std::ostringstream out;
    out << "flags " << rs.flags << ", static samplers " << rs.static_sampler_count << "\n";
    for (std::size_t i = 0; i < rs.parameters.size(); ++i) {
        const auto& p = rs.parameters[i];
        out << i << " " << parameter_names[p.type] << " visibility " << p.visibility;
        if (p.type == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE) {
            for (const auto& r : p.ranges)
                out << " [" << range_names[r.RangeType] << " x" << r.NumDescriptors << " from " << r.BaseShaderRegister
                    << " space " << r.RegisterSpace << " at " << r.OffsetInDescriptorsFromTableStart << "]";
        } else {
            out << " register " << p.shader_register << " space " << p.register_space;
            if (p.type == D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS) out << " values " << p.value_count;
        }
        out << "\n";
    }
    return out.str();
}

class mesh_binding_layout : public vq_gfx::dx12::testing::shader_test {
protected:
    mesh_binding_layout() {
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.receive())), S_OK);
    }

    // Compiles and reflects a shader as the backend would, at the next handle.
    std::uint64_t shader(const std::string& source, shader_type type = shader_type::pixel,
                         profile p = profile::sm_6_0) {
        reflections.push_back(reflect(source, type, p));
        return reflections.size() - 1;
    }
    // A shader whose reflection is written out by hand.
    std::uint64_t declared(const std::vector<std::pair<std::string, dx_typed_register>>& bindings) {
        dx_shader_reflection r;
        for (const auto& [name, reg] : bindings) add_binding(r.bindings, name, 0, reg.space, reg.number, reg.type);
        reflections.push_back(r);
        return reflections.size() - 1;
    }
    binding_blueprint with_shaders(binding_layout_blueprint_builder& builder, std::uint64_t vertex,
                                   std::uint64_t pixel) {
        builder.add_graphics_shaders(vertex_shader_handle(vertex), {}, {}, {}, pixel_shader_handle(pixel));
        return builder.build();
    }
    dx_binding_layout create(binding_blueprint blueprint) {
        return create_dx_binding_layout(device.get(), std::move(blueprint), reflections);
    }

    vq_platform::com_ptr<ID3D12Device> device;
    dx_shader_reflection_table reflections;
    vq_gfx::mesh::testing::log_capture logged;
};

const std::string plain_vertex = "float4 main(float4 p : POSITION) : SV_Position { return p; }\n";

TEST_F(mesh_binding_layout, a_name_on_two_registers_clashes_and_one_register_may_carry_two_names) {
    const auto vs = shader("cbuffer Constants : register(b0) { float4 a; };\n"
                           "float4 main(float4 p : POSITION) : SV_Position { return p * a; }\n",
                           shader_type::vertex);
    const auto ps = shader("cbuffer Constants : register(b1) { float4 b; };\n"
                           "float4 main() : SV_Target { return b; }\n");
    binding_layout_blueprint_builder builder;
    builder.add_set("Frame").add_buffer("Constants");
    const std::string clash = error_of([&] { create(with_shaders(builder, vs, ps)); });
    EXPECT_NE(clash.find("File: sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.cpp"), std::string::npos);
    EXPECT_TRUE(clash.ends_with("Expression: No expression; always throws\nMessage: Bindings clash! TODO: better error"))
        << clash;

    // The same name on the same register is one binding; another name on
    // that register is a second one, which needs its own declaration.
    const auto same = shader("cbuffer Constants : register(b0) { float4 c; };\n"
                             "float4 main() : SV_Target { return c; }\n");
    const auto other = declared({{"Shared", {register_type_constant_buffer, 0, 0, 0}}});
    const dx_shader_bindings combined = build_combined_bindings({vs, same, other}, reflections);
    ASSERT_EQ(combined.bindings.size(), 2u);
    EXPECT_EQ(combined.register_map.at(dx_typed_register{0, 0, 0, 0}).count, 2u);
    binding_layout_blueprint_builder undeclared;
    undeclared.add_set("Frame").add_buffer("Constants");
    undeclared.add_compute_shader(compute_shader_handle(other));
    undeclared.add_graphics_shaders(vertex_shader_handle(vs), {}, {}, {}, pixel_shader_handle(same));
    EXPECT_EQ(logic_error_of([&] { create(undeclared.build()); }),
              "Error in binding set validation against shaders: binding 'Shared (or Shared[0])' is defined in the "
              "shaders, but was not present in the defined binding sets. Please validate your binding set "
              "construction.");
}

TEST_F(mesh_binding_layout, registers_with_a_gap_give_two_ranges_and_the_offset_follows_the_register_order) {
    const auto ps = shader(R"(
Texture2D D : register(t4);
Texture2D C : register(t2);
Texture2D A : register(t0);
Texture2D B : register(t1);
SamplerState S : register(s0);
float4 main(float4 p : SV_Position) : SV_Target {
    return A.Sample(S, p.xy) + B.Sample(S, p.xy) + C.Sample(S, p.xy) + D.Sample(S, p.xy);
}
)");
    const auto vs = shader(plain_vertex, shader_type::vertex);
    binding_layout_blueprint_builder builder;
    // Declared out of register order: the descriptor offsets still follow
    // the registers.
    builder.add_set("Material").add_texture("D").add_texture("B").add_sampler("S").add_texture("A").add_texture("C");
    const dx_binding_layout layout = create(with_shaders(builder, vs, ps));
    ASSERT_EQ(layout.desc().tables.size(), 2u);
    const dx_table_desc& views = layout.desc().tables[0];
    EXPECT_EQ(views.kind, dx_table_kind_views);
    EXPECT_EQ(views.descriptor_count, 4u);
    ASSERT_EQ(views.ranges.size(), 2u);
    EXPECT_EQ(views.ranges[0].NumDescriptors, 3u);
    EXPECT_EQ(views.ranges[0].BaseShaderRegister, 0u);
    EXPECT_EQ(views.ranges[0].OffsetInDescriptorsFromTableStart, 0u);
    EXPECT_EQ(views.ranges[1].NumDescriptors, 1u);
    EXPECT_EQ(views.ranges[1].BaseShaderRegister, 4u);
    EXPECT_EQ(views.ranges[1].OffsetInDescriptorsFromTableStart, 3u);
    const char* in_order[] = {"A", "B", "C", "D"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const dx_table_register& r = views.registers[i];
        ASSERT_EQ(r.end - r.first, 1u);
        EXPECT_EQ(views.names[r.first], binding_point(in_order[i])) << i;
    }
    const dx_table_desc& samplers = layout.desc().tables[1];
    EXPECT_EQ(samplers.kind, dx_table_kind_samplers);
    EXPECT_EQ(samplers.set_name, "Material");
    // No root records: the view table is parameter 0, the samplers 1.
    EXPECT_EQ(views.root_parameter_index, 0u);
    EXPECT_EQ(samplers.root_parameter_index, 1u);
    EXPECT_TRUE(logged.lines().empty());
}

TEST_F(mesh_binding_layout, root_constants_come_first_then_root_descriptors_then_tables) {
    const auto ps = shader(R"(
cbuffer DrawConstants : register(b0) { uint draw_index; };
struct Light { float4 position; float4 color; };
StructuredBuffer<Light> Lights : register(t0);
Texture2D Albedo : register(t1);
SamplerState Linear : register(s0);
float4 main(float4 p : SV_Position) : SV_Target {
    return Lights[draw_index].color * Albedo.Sample(Linear, p.xy);
}
)");
    const auto vs = shader(plain_vertex, shader_type::vertex);
    binding_layout_blueprint_builder builder;
    builder.add_set("Material").add_texture("Albedo").add_sampler("Linear");
    builder.add_set("Lighting").add_dynamic_buffer("Lights");
    builder.add_root_constants("DrawConstants", 1);
    const dx_binding_layout layout = create(with_shaders(builder, vs, ps));
    const dx_binding_layout_desc& d = layout.desc();
    ASSERT_EQ(d.root_constants.size(), 1u);
    EXPECT_EQ(d.root_constants[0].name, "ROOT CONSTANTS 0");
    EXPECT_EQ(d.root_constants[0].root_parameter_index, 0u);
    EXPECT_EQ(d.root_constants[0].constant_count, 1u);
    ASSERT_EQ(d.root_descriptors.size(), 1u);
    EXPECT_EQ(d.root_descriptors[0].name, "Lighting");
    EXPECT_EQ(d.root_descriptors[0].root_parameter_index, 1u);
    EXPECT_EQ(d.root_descriptors[0].register_type, 1u);
    ASSERT_EQ(d.tables.size(), 2u);
    EXPECT_EQ(d.tables[0].root_parameter_index, 2u);
    EXPECT_EQ(d.tables[1].root_parameter_index, 3u);
    EXPECT_EQ(query_buffer_binding_info(layout, "Lights"), (buffer_binding_info{1, 2, 32, 32, 1, false}));
    EXPECT_EQ(query_buffer_binding_info(layout, "DrawConstants"), (buffer_binding_info{2, 1, 4, 256, 256, false}));
    // A name without information: the all-zero record.
    EXPECT_EQ(query_buffer_binding_info(layout, "Albedo"), buffer_binding_info{});
    EXPECT_EQ(query_buffer_binding_info(layout, "Nothing"), buffer_binding_info{});

    // The root signature that was made, as the device decodes it.
    EXPECT_EQ(describe(platform::d3d12::decode(layout.root_signature())),
              "flags 1, static samplers 0\n"
              "0 CONSTANTS visibility 0 register 0 space 0 values 1\n"
              "1 SRV visibility 0 register 0 space 0\n"
              "2 TABLE visibility 0 [SRV x1 from 1 space 0 at 0]\n"
              "3 TABLE visibility 0 [SAMPLER x1 from 0 space 0 at 0]\n");
}

TEST_F(mesh_binding_layout, declared_names_no_shader_uses_are_one_debug_line_and_no_descriptor) {
    const auto ps = shader("Texture2D Used : register(t0);\nSamplerState S : register(s0);\n"
                           "float4 main(float4 p : SV_Position) : SV_Target { return Used.Sample(S, p.xy); }\n");
    const auto vs = shader(plain_vertex, shader_type::vertex);
    binding_layout_blueprint_builder builder;
    builder.add_set("Material").add_texture("Used").add_texture("Spare").add_sampler("S");
    builder.add_set("Extra").add_texture("Detail");
    const dx_binding_layout layout = create(with_shaders(builder, vs, ps));
    const auto lines = logged.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, vq_std::log_level::debug);
    // Hash order.
    const std::string spare = binding_point("Spare").to_string();
    const std::string detail = binding_point("Detail").to_string();
    const bool spare_first = binding_point("Spare") < binding_point("Detail");
    EXPECT_EQ(lines[0].second,
              "Binding layout creation: shaders do not consume all defined resources! Following resources not "
              "consumed: " +
                  (spare_first ? spare + ", " + detail : detail + ", " + spare));
    ASSERT_EQ(layout.desc().tables.size(), 2u);
    EXPECT_EQ(layout.desc().tables[0].descriptor_count, 1u);
}

TEST_F(mesh_binding_layout, unsuitable_dynamic_buffers_undeclared_bindings_and_array_elements_fail) {
    const auto vs = shader(plain_vertex, shader_type::vertex);
    struct failure_case {
        const char* name;
        std::string source;
        std::function<void(binding_layout_blueprint_builder&)> declare;
        std::string runtime_message;  // the check report's message, or
        std::string logic_text;       // the validation's text
    };
    const std::string validation = "Error in binding set validation against shaders: binding ";
    const std::string tail =
        " is defined in the shaders, but was not present in the defined binding sets. Please validate your binding "
        "set construction.";
    const failure_case cases[] = {
        {"byte-address buffer bound dynamically",
         "ByteAddressBuffer B : register(t0);\nfloat4 main() : SV_Target { return asfloat(B.Load4(0)); }\n",
         [](auto& b) { b.add_set("Data").add_dynamic_buffer("B"); },
         "Buffer B (or B[0]) not suitable for dynamic binding! Only constant and structured buffer are supported to "
         "be bound dynamically.",
         ""},
        {"typed buffer bound dynamically",
         "Buffer<float4> T : register(t0);\nfloat4 main() : SV_Target { return T[0]; }\n",
         [](auto& b) { b.add_set("Data").add_dynamic_buffer("T"); },
         "Buffer T (or T[0]) not suitable for dynamic binding! Only constant and structured buffer are supported to "
         "be bound dynamically.",
         ""},
        {"a binding no set declares",
         "Texture2D Foo : register(t0);\nSamplerState S : register(s0);\n"
         "float4 main(float4 p : SV_Position) : SV_Target { return Foo.Sample(S, p.xy); }\n",
         [](auto& b) { b.add_set("Data").add_sampler("S"); }, "", validation + "'Foo (or Foo[0])'" + tail},
        {"elements 1 to 3 of a texture array",
         "Texture2D Maps[4] : register(t0);\nSamplerState S : register(s0);\n"
         "float4 main(float4 p : SV_Position) : SV_Target {\n"
         "    float4 c = 0; for (int i = 0; i < 4; ++i) c += Maps[i].Sample(S, p.xy); return c; }\n",
         [](auto& b) { b.add_set("Data").add_texture("Maps").add_sampler("S"); }, "", validation + "'Maps[1]'" + tail},
        {"root constants no shader declares",
         "float4 main() : SV_Target { return 1; }\n", [](auto& b) { b.add_root_constants("Missing", 4); },
         "Root constants 'Missing' are declared by no shader of the layout", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ps = shader(c.source);
        binding_layout_blueprint_builder builder;
        c.declare(builder);
        const binding_blueprint blueprint = with_shaders(builder, vs, ps);
        if (!c.logic_text.empty()) {
            EXPECT_EQ(logic_error_of([&] { create(blueprint); }), c.logic_text);
        } else {
            EXPECT_EQ(message_of(error_of([&] { create(blueprint); })), c.runtime_message);
        }
    }
}

TEST_F(mesh_binding_layout, layouts_past_the_root_signature_limits_are_refused_naming_the_limit) {
    struct limit_case {
        const char* name;
        std::function<binding_blueprint()> blueprint;
        std::string message;
    };
    const limit_case cases[] = {
        {"nine descriptor tables",
         [&] {
             binding_layout_blueprint_builder b;
             std::vector<std::pair<std::string, dx_typed_register>> bindings;
             for (std::uint32_t i = 0; i < 9; ++i) {
                 const std::string name = "T" + std::to_string(i);
                 bindings.push_back({name, {register_type_shader_resource, 0, i, 0}});
                 b.add_set("Set" + std::to_string(i)).add_texture(name.c_str());
             }
             b.add_compute_shader(compute_shader_handle(declared(bindings)));
             return b.build();
         },
         "Binding layout needs 9 descriptor tables, more than the limit of 8"},
        {"nine root descriptors",
         [&] {
             binding_layout_blueprint_builder b;
             auto set = b.add_set("Dynamic");
             std::vector<std::pair<std::string, dx_typed_register>> bindings;
             for (std::uint32_t i = 0; i < 9; ++i) {
                 const std::string name = "C" + std::to_string(i);
                 bindings.push_back({name, {register_type_constant_buffer, 0, i, 0}});
                 set.add_dynamic_buffer(name.c_str());
             }
             const auto handle = declared(bindings);
             for (std::uint32_t i = 0; i < 9; ++i)
                 reflections[handle].bindings.buffer_info[binding_point(("C" + std::to_string(i)).c_str())] =
                     constant_buffer_info(16);
             b.add_compute_shader(compute_shader_handle(handle));
             return b.build();
         },
         "Binding layout needs 9 root descriptors, more than the limit of 8"},
        {"nine root-constant blocks",
         [&] {
             binding_layout_blueprint_builder b;
             std::vector<std::pair<std::string, dx_typed_register>> bindings;
             for (std::uint32_t i = 0; i < 9; ++i) {
                 const std::string name = "K" + std::to_string(i);
                 bindings.push_back({name, {register_type_constant_buffer, 0, i, 0}});
                 b.add_root_constants(name.c_str(), 1);
             }
             b.add_compute_shader(compute_shader_handle(declared(bindings)));
             return b.build();
         },
         "Binding layout needs 9 root-constant blocks, more than the limit of 8"},
        {"fifty-one ranges",
         [&] {
             binding_layout_blueprint_builder b;
             auto set = b.add_set("Scattered");
             std::vector<std::pair<std::string, dx_typed_register>> bindings;
             for (std::uint32_t i = 0; i < 51; ++i) {
                 const std::string name = "S" + std::to_string(i);
                 bindings.push_back({name, {register_type_shader_resource, 0, 2 * i, 0}});
                 set.add_texture(name.c_str());
             }
             b.add_compute_shader(compute_shader_handle(declared(bindings)));
             return b.build();
         },
         "Binding layout needs 51 descriptor ranges in a table of set 'Scattered', more than the limit of 50"},
        {"seventeen root parameters",
         [&] {
             binding_layout_blueprint_builder b;
             std::vector<std::pair<std::string, dx_typed_register>> bindings;
             for (std::uint32_t i = 0; i < 8; ++i) {
                 bindings.push_back({"K" + std::to_string(i), {register_type_constant_buffer, 0, i, 0}});
                 b.add_root_constants(("K" + std::to_string(i)).c_str(), 1);
             }
             auto dynamic = b.add_set("Dynamic");
             for (std::uint32_t i = 0; i < 8; ++i) {
                 bindings.push_back({"D" + std::to_string(i), {register_type_constant_buffer, 0, 8 + i, 0}});
                 dynamic.add_dynamic_buffer(("D" + std::to_string(i)).c_str());
             }
             bindings.push_back({"T", {register_type_shader_resource, 0, 0, 0}});
             b.add_set("Table").add_texture("T");
             const auto handle = declared(bindings);
             for (std::uint32_t i = 0; i < 8; ++i)
                 reflections[handle].bindings.buffer_info[binding_point(("D" + std::to_string(i)).c_str())] =
                     constant_buffer_info(16);
             b.add_compute_shader(compute_shader_handle(handle));
             return b.build();
         },
         "Binding layout needs 17 root parameters, more than the limit of 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const binding_blueprint blueprint = c.blueprint();
        EXPECT_EQ(message_of(error_of([&] { create(blueprint); })), c.message);
    }
}

TEST_F(mesh_binding_layout, failed_root_signature_calls_name_their_expression) {
    const auto cs = shader("RWByteAddressBuffer Out : register(u0);\n"
                           "[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { Out.Store(0, id.x); }\n",
                           shader_type::compute);
    binding_layout_blueprint_builder builder;
    builder.add_set("Output").add_buffer("Out");
    builder.add_compute_shader(compute_shader_handle(cs));
    const binding_blueprint blueprint = builder.build();
    platform::inject_fault("D3D12SerializeRootSignature", E_INVALIDARG);
    EXPECT_NE(error_of([&] { create(blueprint); })
                  .find("Expression: D3D12SerializeRootSignature( &rs, D3D_ROOT_SIGNATURE_VERSION_1, "
                        "root_blob.receive(), NULL)\nError: "),
              std::string::npos);
    platform::inject_fault("ID3D12Device::CreateRootSignature", E_OUTOFMEMORY);
    EXPECT_NE(error_of([&] { create(blueprint); })
                  .find("Expression: device->CreateRootSignature( 0, root_blob->GetBufferPointer(), "
                        "root_blob->GetBufferSize(), IID_PPV_ARGS(root_signature.receive()))\nError: "),
              std::string::npos);
    // And without faults the same blueprint makes its layout: one UAV table.
    const dx_binding_layout layout = create(blueprint);
    ASSERT_EQ(layout.desc().tables.size(), 1u);
    EXPECT_EQ(layout.desc().tables[0].ranges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_UAV);
}

TEST_F(mesh_binding_layout, a_mesh_pipeline_layout_from_compiled_shaders_matches_its_golden_root_signature) {
    const auto ms = shader(R"(
cbuffer Meshlet : register(b0) { float4x4 transform; uint first; };
struct Vertex { float4 position; };
StructuredBuffer<Vertex> Vertices : register(t0);
StructuredBuffer<uint> Indices : register(t1);
struct VertexOut { float4 position : SV_Position; };
[outputtopology("triangle")]
[numthreads(32, 1, 1)]
void main(uint i : SV_GroupIndex, out vertices VertexOut verts[32], out indices uint3 tris[32])
{
    SetMeshOutputCounts(32, 32);
    verts[i].position = mul(transform, Vertices[Indices[first + i]].position);
    tris[i] = uint3(i, i, i);
}
)",
                           shader_type::mesh, profile::sm_6_5);
    const auto ps = shader(R"(
cbuffer Material : register(b1) { float4 tint; };
Texture2D Albedo : register(t2);
Texture2D Normal : register(t3);
Texture2D Roughness : register(t5, space1);
SamplerState Linear : register(s0);
SamplerState Point : register(s1);
float4 main(float4 p : SV_Position) : SV_Target {
    return tint * Albedo.Sample(Linear, p.xy) + Normal.Sample(Point, p.xy) + Roughness.Sample(Linear, p.xy);
}
)");
    binding_layout_blueprint_builder builder;
    builder.add_root_constants("Meshlet", 17);
    builder.add_set("Geometry").add_dynamic_buffer("Vertices").add_buffer("Indices");
    builder.add_set("Material")
        .add_buffer("Material")
        .add_texture("Roughness")
        .add_texture("Normal")
        .add_texture("Albedo")
        .add_sampler("Point")
        .add_sampler("Linear");
    builder.add_mesh_shading_shaders({}, mesh_shader_handle(ms), pixel_shader_handle(ps));
    const dx_binding_layout layout = create(builder.build());
    EXPECT_TRUE(logged.lines().empty());
    const std::string golden =
        "flags 1, static samplers 0\n"
        "0 CONSTANTS visibility 0 register 0 space 0 values 17\n"
        "1 SRV visibility 0 register 0 space 0\n"
        "2 TABLE visibility 0 [SRV x1 from 1 space 0 at 0]\n"
        "3 TABLE visibility 0 [CBV x1 from 1 space 0 at 0] [SRV x2 from 2 space 0 at 1] [SRV x1 from 5 space 1 at 3]\n"
        "4 TABLE visibility 0 [SAMPLER x2 from 0 space 0 at 0]\n";
    EXPECT_EQ(describe(platform::d3d12::decode(layout.root_signature())), golden);
    const auto serialized = platform::d3d12::decode(layout.blob());
    ASSERT_TRUE(serialized);
    EXPECT_EQ(describe(*serialized), golden);
}

}  // namespace
