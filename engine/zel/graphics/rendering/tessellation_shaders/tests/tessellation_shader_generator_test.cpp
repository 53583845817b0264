// Tessellation shader generation: record names and topologies per variant,
// the defines and vertex structures of the tessellated composition, the
// untessellated composition, the cache, and the parameters read.
#include "engine/zel/graphics/rendering/tessellation_shaders/tessellation_shader_generator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/tessellation_shaders/tests/tessellation_fixture.hpp"

namespace zel::graphics::rendering {
namespace {

using P = rendering_shader_type;
using namespace testing;

std::vector<std::string> names(const std::vector<shader_variable>& list) {
    std::vector<std::string> out;
    for (const shader_variable& v : list) out.push_back(v.declaration);
    return out;
}

// The define lines of a text, up to the register block.
std::vector<std::string> defines_before_registers(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.rfind("#define ZEL_REGISTER_", 0) == 0) break;
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

const tessellation_shader& record(const tessellation& t, std::size_t variant, P pass) {
    const auto& r = t.shaders()->variants[variant][static_cast<std::size_t>(pass)];
    EXPECT_NE(r, nullptr);
    return *r;
}

class generation : public ::testing::Test, protected tessellation_fixture {};

TEST_F(generation, quad_detail_tessellation_of_a_double_sided_pass) {
    auto m = make_material(plain, true, {P::gbuf});
    auto t = generator().make_tessellation(m, settings(detail_tessellation, true));
    const tessellation_shader& main = record(*t, 0, P::gbuf);
    const tessellation_shader& vertex_only = record(*t, 1, P::gbuf);
    EXPECT_EQ(main.name(), "base_quad_detail_tessellation_double_sided");
    EXPECT_EQ(main.patch_topology(), 36);
    EXPECT_EQ(vertex_only.name(), "base_detail_tessellation_double_sided_vs");
    EXPECT_EQ(vertex_only.patch_topology(), 4);
    EXPECT_EQ(t->regular_entry(P::gbuf), &main);
    EXPECT_EQ(t->displaced_entry(P::gbuf), &vertex_only);

    EXPECT_EQ(main.vertex_interface().code.rfind("#define ZEL_MAX_TESSELLATION_FACTOR 32.0\n", 0), 0u);
    EXPECT_EQ(defines_before_registers(main.hull_interface().code),
              (std::vector<std::string>{"#define ZEL_MAX_TESSELLATION_FACTOR 32.0", "#define ZEL_DETAIL_TESSELLATION",
                                        "#define ZEL_DOUBLE_SIDED", "#define ZEL_NO_LIGHT_MAP"}));
    EXPECT_NE(main.hull_interface().code.find("[domain(\"quad\")]"), std::string::npos);
    EXPECT_EQ(main.hull_interface().code, main.domain_interface().code);
    EXPECT_TRUE(main.hull_interface().inputs.empty());
    EXPECT_EQ(main.pixel_interface().code, m->shaders()[3]->interface.code);
    EXPECT_NE(main.vs_displacement_source().find("cbuffer TessellationConstants"), std::string::npos);
    // The vertex-only record draws triangles without hull or domain stages.
    EXPECT_TRUE(vertex_only.hull_interface().code.empty());
    EXPECT_TRUE(vertex_only.domain_interface().code.empty());
}

TEST_F(generation, triangles_phong_single_sided_and_the_register_block) {
    options.motion_vectors = true;
    options.max_tessellation_factor = 15.25f;
    auto m = make_material(texture_detail | extra_uvs, false, {P::gbuf});
    m = std::make_shared<material>(
        [&] {
            material_fields fields = m->fields();
            fields.luminance = 1;
            fields.light_map = true;
            return fields;
        }(),
        material_reload_services{&symbols, textures.function()});
    auto t = generator().make_tessellation(m, settings(phong_tessellation, false));
    const tessellation_shader& main = record(*t, 0, P::gbuf);
    EXPECT_EQ(main.name(), "base_phong_tessellation");
    EXPECT_EQ(main.patch_topology(), 35);
    EXPECT_EQ(record(*t, 1, P::gbuf).name(), "base_phong_tessellation_vs");
    EXPECT_EQ(defines_before_registers(main.vertex_interface().code),
              (std::vector<std::string>{"#define ZEL_MAX_TESSELLATION_FACTOR 15.2", "#define ZEL_PHONG_TESSELLATION",
                                        "#define ZEL_TEXTURE_DETAIL", "#define ZEL_RGBA_BLEND_EXTRA_UVS",
                                        "#define ZEL_LUMINANCE", "#define ZEL_MOTION_VECTOR"}));
    EXPECT_NE(main.vertex_interface().code.find(tessellation_register_defines()), std::string::npos);
    EXPECT_EQ(tessellation_register_defines(),
              "#define ZEL_REGISTER_SRV_DISPLACEMENT t22\n"
              "#define ZEL_REGISTER_SRV_DISPLACEMENT1 t23\n"
              "#define ZEL_REGISTER_SRV_ASHWALKER_DISPLACEMENT t24\n"
              "#define ZEL_REGISTER_SAMPLER_DISPLACEMENT s2\n"
              "#define ZEL_REGISTER_CBV_VIEW b1\n"
              "#define ZEL_REGISTER_CBV_TESSELLATION b4\n");
    EXPECT_NE(main.hull_interface().code.find("[domain(\"tri\")]"), std::string::npos);
    // Detail packs the texture coordinates: no second set despite the extra UVs.
    EXPECT_EQ(names(main.vertex_interface().inputs),
              (std::vector<std::string>{"float3 Normal : NORMAL0", "float2 TexCoord : TEXCOORD0",
                                        "float4 Tangent : TANGENT0",
                                        "float3 DisplacementNormal : DisplacementNormal0"}));
    EXPECT_EQ(names(main.vertex_interface().outputs),
              (std::vector<std::string>{"float4 PositionInView_TexCoordX : PositionInView_TexCoordX0",
                                        "float4 DisplacementNormal_TexCoordY : DisplacementNormal_TexCoordY0",
                                        "float4 TangentInViewWithSign : TangentInViewWithSign0",
                                        "float3 NormalInView : NormalInView0",
                                        "float3 PreviousPositionInWorld : PreviousPositionInWorld0"}));
}

TEST_F(generation, a_depth_pass_with_texture_blending) {
    auto m = make_material(blending, false, {P::depth});
    auto t = generator().make_tessellation(m, settings(detail_tessellation, false));
    const tessellation_shader& main = record(*t, 0, P::depth);
    EXPECT_EQ(names(main.vertex_interface().inputs),
              (std::vector<std::string>{"float2 TexCoord : TEXCOORD0", "float2 TexCoord1 : TEXCOORD1",
                                        "float4 Color : COLOR0", "float3 DisplacementNormal : DisplacementNormal0"}));
    EXPECT_EQ(names(main.vertex_interface().outputs),
              (std::vector<std::string>{"float3 PositionInView : PositionInView0",
                                        "float3 DisplacementNormal : DisplacementNormal0",
                                        "float4 TexCoords : TexCoords0",
                                        "float4 Color_BlendFactor : Color_BlendFactor0"}));
    EXPECT_EQ(defines_before_registers(main.hull_interface().code),
              (std::vector<std::string>{"#define ZEL_MAX_TESSELLATION_FACTOR 32.0", "#define ZEL_DETAIL_TESSELLATION",
                                        "#define ZEL_TEXTURE_BLENDING", "#define ZEL_DEPTH_ONLY",
                                        "#define ZEL_NO_LIGHT_MAP"}));
}

TEST_F(generation, gbuffer_vertex_structures_by_texture_features) {
    const struct {
        std::int32_t features;
        std::vector<std::string> extra_inputs, position_outputs;
    } table[] = {
        {plain, {}, {"PositionInView_TexCoordX", "DisplacementNormal_TexCoordY"}},
        {rgba | blending, {}, {"PositionInView_TexCoordX", "DisplacementNormal_TexCoordY"}},
        {blending | extra_uvs,
         {"TexCoord1", "Color"},
         {"PositionInView", "DisplacementNormal", "TexCoords", "Color_BlendFactor"}},
        {extra_uvs, {"TexCoord1"}, {"PositionInView", "DisplacementNormal", "TexCoords"}},
        {0, {}, {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.features);
        cache.clear();
        auto t = generator().make_tessellation(make_material(row.features, false, {P::gbuf}),
                                               settings(detail_tessellation, false));
        const shader_fragment& vertex = record(*t, 0, P::gbuf).vertex_interface();
        std::vector<std::string> inputs{"Normal", "TexCoord", "Tangent", "DisplacementNormal"};
        inputs.insert(inputs.end(), row.extra_inputs.begin(), row.extra_inputs.end());
        std::vector<std::string> outputs = row.position_outputs;
        outputs.insert(outputs.end(), {"TangentInViewWithSign", "NormalInView"});
        std::vector<std::string> got_inputs, got_outputs;
        for (const auto& v : vertex.inputs) got_inputs.push_back(v.name);
        for (const auto& v : vertex.outputs) got_outputs.push_back(v.name);
        EXPECT_EQ(got_inputs, inputs);
        EXPECT_EQ(got_outputs, outputs);
    }
}

TEST_F(generation, mode_0_draws_every_pass_as_triangles) {
    auto m = make_material(blending, true, {P::gbuf, P::depth, P::forw});
    auto t = generator().make_tessellation(m, settings(no_tessellation, true));
    EXPECT_EQ(t->mode(), 0);
    EXPECT_EQ(t->constants(), nullptr);
    EXPECT_EQ(t->resources(), nullptr);
    EXPECT_EQ(t->sampler(), nullptr);
    for (P pass : {P::gbuf, P::depth, P::forw})
        for (std::size_t variant : {0u, 1u}) {
            const tessellation_shader& r = record(*t, variant, pass);
            EXPECT_EQ(r.name(), "base") << "named like the pass shader";
            EXPECT_EQ(r.patch_topology(), 4);
            EXPECT_TRUE(r.hull_interface().code.empty());
            EXPECT_EQ(r.vertex_interface().code.rfind(tessellation_register_defines(), 0), 0u);
        }
    // Empty slots stay empty.
    EXPECT_EQ(t->shaders()->variants[0][static_cast<std::size_t>(P::oit)], nullptr);
    EXPECT_EQ(t->shaders()->variants[1][static_cast<std::size_t>(P::rsm)], nullptr);
    // With a patch list the main variant keys on the quad flag: two records.
    EXPECT_NE(&record(*t, 0, P::gbuf), &record(*t, 1, P::gbuf));
    EXPECT_EQ(cache.size(), 6u);
    for (const auto& [key, value] : cache) EXPECT_EQ(key.double_sided, 0u) << "not keyed in mode 0";
    // Without a patch list both variants share one.
    auto flat = generator().make_tessellation(make_material(plain, false, {P::gbuf}), settings(no_tessellation, false));
    EXPECT_EQ(&record(*flat, 0, P::gbuf), &record(*flat, 1, P::gbuf));

    // The vertex stage writes the pixel inputs, less the pixel-only ones.
    const shader_fragment& vertex = record(*t, 0, P::gbuf).vertex_interface();
    EXPECT_EQ(names(vertex.outputs),
              (std::vector<std::string>{"float4 Position : SV_Position0", "float4 TexCoords : TexCoords0"}));
    EXPECT_EQ(names(vertex.inputs),
              (std::vector<std::string>{"float3 Normal : NORMAL0", "float2 TexCoord : TEXCOORD0",
                                        "float2 TexCoord1 : TEXCOORD1", "float4 Color : COLOR0",
                                        "float4 Tangent : TANGENT0"}));
}

TEST_F(generation, a_pass_shader_without_inputs_writes_the_position) {
    auto m = make_material(plain, false, {P::gbuf});
    auto shader = std::make_shared<material_shader>(*m->shaders()[3]);
    shader->interface.inputs.clear();
    shader->interface.extra_inputs = {shader_variable_factory(symbols, true).make(5, "Face", "SV_IsFrontFace")};
    const auto r = generator().make_untessellated_shader(*m, *shader, settings(no_tessellation, false), "bare");
    EXPECT_EQ(names(r->vertex_interface().outputs), (std::vector<std::string>{"float4 Position : SV_Position0"}));
}

TEST_F(generation, records_are_shared_by_pass_shader_and_settings) {
    auto m = make_material(plain, false, {P::gbuf, P::depth});
    auto first = generator().make_tessellation(m, settings(detail_tessellation, false));
    const std::size_t cached = cache.size();
    auto second = generator().make_tessellation(m, settings(detail_tessellation, false));
    EXPECT_EQ(cache.size(), cached);
    EXPECT_EQ(&record(*first, 0, P::depth), &record(*second, 0, P::depth));
    // Another pass shader of the same name is another key.
    auto other = generator().make_tessellation(make_material(plain, false, {P::gbuf}), settings(detail_tessellation, false));
    EXPECT_NE(&record(*first, 0, P::gbuf), &record(*other, 0, P::gbuf));
    EXPECT_EQ(record(*first, 0, P::gbuf).name(), record(*other, 0, P::gbuf).name());
}

TEST_F(generation, required_parameters_and_defaults) {
    auto m = make_material(plain, false, {P::gbuf});
    for (const char* name : {"displacement_scale", "displacement_bias", "displacement_map_step_threshold",
                             "displacement_mip_bias", "hull_displacement_mip_level"}) {
        SCOPED_TRACE(name);
        tessellation_settings s = settings(detail_tessellation, false);
        parameters.remove(name);
        s.parameters = parameters.shared();
        try {
            generator().make_tessellation(m, s);
            FAIL() << "expected parameter_not_found";
        } catch (const parameter_not_found& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        EXPECT_EQ(cache.size(), 2u) << "the records made stay cached";
    }
}

TEST_F(generation, displacement_sampler_by_filtering_mode) {
    const struct {
        std::int32_t mode;
        std::uint32_t filter;
    } table[] = {{0, 16}, {1, 4}, {2, 85}, {3, 21}, {-1, 21}};
    for (const auto& row : table) {
        options.texture_filtering = row.mode;
        options.max_anisotropy = 8;
        const sampler_desc d = generator().displacement_sampler();
        EXPECT_EQ(d.filter, row.filter) << row.mode;
        EXPECT_EQ(d.address_u, 1);
        EXPECT_EQ(d.address_v, 1);
        EXPECT_EQ(d.address_w, 3);
        EXPECT_EQ(d.max_anisotropy, 8u);
        EXPECT_EQ(d.comparison_function, 1);
        EXPECT_EQ(d.min_lod, -1000.0f);
        EXPECT_EQ(d.max_lod, 1000.0f);
    }
    rendering_options ro;
    ro.texture_filtering = 2;
    ro.max_anisotropy = 16;
    const tessellation_generator_options from = tessellation_generator_options::from(ro);
    EXPECT_EQ(from.texture_filtering, 2);
    EXPECT_EQ(from.max_anisotropy, 16);
    EXPECT_EQ(from.max_tessellation_factor, 32.0f);
    EXPECT_EQ(from.tessellation_factor_scale, 1.0f);
}

}  // namespace
}  // namespace zel::graphics::rendering
