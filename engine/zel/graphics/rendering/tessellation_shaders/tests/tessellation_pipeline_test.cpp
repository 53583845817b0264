// End to end: the composed hull and domain texts compile as hull and domain
// stages, the vertex texts compile inside a vertex shader with a
// transformer, and a tessellated pipeline state is made from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/rendering/static_transformer.hpp"
#include "engine/zel/graphics/rendering/skinning_transformer.hpp"
#include "engine/zel/graphics/rendering/tessellation_shaders/tests/tessellation_fixture.hpp"
#include "engine/zel/graphics/rendering/tests/hlsl_compile.hpp"
#include "engine/zel/graphics/shader_struct.hpp"

namespace zel::graphics::rendering {
namespace {

using P = rendering_shader_type;
using namespace testing;

// The least vertex shader around a transformer and a tessellation vertex
// text: the input and output structures from the merged lists, and an
// entry that runs the transformer and fills the clip position when there
// is one.
std::string vertex_shader(const transformer& t, const tessellation_shader& r) {
    shader_fragment merged;
    t.fragment().merge_into(merged);
    r.vertex_interface().merge_into(merged);
    shader_struct input("VertexInput");
    input.add_members(merged.extra_inputs);
    input.add_members(merged.inputs);
    shader_struct output("VertexOutput");
    output.add_members(merged.outputs);
    std::string entry =
        "VertexOutput VS(VertexInput input)\n"
        "{\n"
        "    VertexOutput output = (VertexOutput)0;\n"
        "    float4 world = TransformPositionToWorld(input);\n";
    if (output.has_member("Position")) entry += "    output.Position = mul(ViewConstants.WorldToViewClipMatrix, world);\n";
    if (output.has_member("NormalInView"))
        entry += "    output.NormalInView = TransformDirectionToWorld(input, float3(0, 0, 1));\n";
    entry += "    return output;\n}\n";
    return hlsl_struct_text(input) + hlsl_struct_text(output) + merged.code + entry;
}

class tessellation_pipeline : public ::testing::Test, protected tessellation_fixture {};

TEST_F(tessellation_pipeline, every_record_compiles_by_stage) {
    const static_transformer rigid(symbols, f.device->feature_level());
    const skinning_transformer skin(symbols, f.device->feature_level());
    const struct {
        std::int32_t mode;
        bool quad;
        std::int32_t features;
        bool double_sided, motion_vectors;
    } configurations[] = {
        {detail_tessellation, true, plain, true, false},
        {detail_tessellation, false, blending, false, true},
        {detail_tessellation, false, texture_detail | blending, false, false},
        {phong_tessellation, true, extra_uvs, false, true},
        {phong_tessellation, false, blending | extra_uvs, true, false},
        {no_tessellation, false, blending, false, false},
    };
    for (const auto& c : configurations) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " quad " << c.quad << " features " << c.features);
        options.motion_vectors = c.motion_vectors;
        auto t = generator().make_tessellation(make_material(c.features, c.double_sided, {P::gbuf, P::depth}),
                                               settings(c.mode, c.quad));
        for (P pass : {P::gbuf, P::depth}) {
            SCOPED_TRACE(static_cast<int>(pass));
            for (std::size_t variant : {0u, 1u}) {
                const tessellation_shader& r = *t->shaders()->variants[variant][static_cast<std::size_t>(pass)];
                if (!r.hull_interface().code.empty()) {
                    EXPECT_EQ(hlsl_errors(r.hull_interface().code, "HS", "hs_6_0"), "") << r.name();
                    EXPECT_EQ(hlsl_errors(r.domain_interface().code, "DS", "ds_6_0"), "") << r.name();
                }
                const transformer& with = variant == 0 ? static_cast<const transformer&>(rigid) : skin;
                EXPECT_EQ(hlsl_errors(vertex_shader(with, r), "VS", "vs_6_0"), "") << r.name();
            }
        }
    }
}

TEST_F(tessellation_pipeline, a_tessellated_pipeline_state_is_created) {
    dx::testing::pipeline_device d({});
    const static_transformer rigid(symbols, f.device->feature_level());
    auto t = generator().make_tessellation(make_material(plain, false, {P::gbuf}), settings(detail_tessellation, true));
    const tessellation_shader& r = *t->shaders()->variants[0][static_cast<std::size_t>(P::gbuf)];

    shading_program_builder builder(*d.device, r.name());
    builder.set_vertex_shader("VS", vertex_shader(rigid, r));
    builder.set_hull_shader("HS", r.hull_interface().code);
    builder.set_domain_shader("DS", r.domain_interface().code);
    builder.set_pixel_shader("PS", r.pixel_interface().code, compilation_warning_mode::warnings_are_errors,
                             compilation_profile_mode::device_shader_model);
    auto program = builder.build();
    ASSERT_NE(program->hull(), nullptr);
    ASSERT_NE(program->domain(), nullptr);

    platform::d3d12::reset_pipeline_statistics();
    graphics_pipeline_state_desc desc = dx::testing::triangle_desc(*program, r.name());
    desc.primitive_topology_type = 4;  // patches
    pipeline_state state(*d.device, desc);
    EXPECT_NE(state.native(), nullptr);
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 1u);
    EXPECT_EQ(r.patch_topology(), 36);
}

}  // namespace
}  // namespace zel::graphics::rendering
