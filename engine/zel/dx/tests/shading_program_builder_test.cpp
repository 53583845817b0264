// Shader programs as the builder makes them: stages compiled under the
// program's name, numbered rebuilds, compute programs holding only their
// compute stage.
#include <gtest/gtest.h>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/shader_reflection.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx::testing;

TEST(shading_program_builder, names_rebuilds_and_keeps_its_stages) {
    pipeline_device d({});
    shading_program_builder builder(*d.device, "tone_map");
    builder.set_vertex_shader("main", vertex_source);
    builder.set_pixel_shader("main", pixel_source);
    stream_output_declaration declaration;
    declaration.entries.push_back({0, "POSITION", 0, 0, 4, 0});
    declaration.strides[0] = 16;
    builder.set_stream_output(declaration);

    auto first = builder.build();
    auto second = builder.build_shared();
    auto third = builder.build();
    EXPECT_EQ(first->name(), "tone_map");
    EXPECT_EQ(second->name(), "tone_map1");
    EXPECT_EQ(third->name(), "tone_map2");
    EXPECT_EQ(first->stage(shading_program::vertex_slot), second->stage(shading_program::vertex_slot));
    EXPECT_EQ(first->stage(shading_program::hull_slot), nullptr);
    EXPECT_EQ(first->stream_output().entries.at(0).semantic_name, "POSITION");
    EXPECT_FALSE(first->is_compute());

    // Without deferral the shaders are compiled and reflected at once.
    const native_shader* vertex = first->stage(shading_program::vertex_slot)->native();
    ASSERT_NE(vertex, nullptr);
    EXPECT_TRUE(vertex->is_ready());
    EXPECT_FALSE(vertex->bytecode->empty());
    EXPECT_NE(vertex->reflection, nullptr);

    stream_output_declaration too_long;
    too_long.entries.resize(stream_output_declaration::max_entries + 1);
    EXPECT_THROW(builder.set_stream_output(too_long), graphics_error);
}

TEST(shading_program_builder, compute_programs_hold_only_their_compute_stage) {
    pipeline_device d({});
    shading_program_builder builder(*d.device, "particles");
    builder.set_vertex_shader("main", vertex_source);
    builder.set_compute_shader("main", compute_source);
    auto program = builder.build();
    EXPECT_TRUE(program->is_compute());
    EXPECT_EQ(program->stage(shading_program::vertex_slot), nullptr);
    ASSERT_NE(program->stage(shading_program::compute_slot), nullptr);
    EXPECT_EQ(program->stage(shading_program::compute_slot)->stage(), shader_type::compute);
}

TEST(stage_shader, stages_without_a_create_operation_hold_no_shader) {
    pipeline_device d({});
    const int compiled_before = d.device->shader_compiler()->compile_count();
    for (shader_type stage : {static_cast<shader_type>(4), shader_type::library}) {
        stage_shader shader(*d.device, pixel_source, "main", "none", stage,
                            compilation_warning_mode::warnings_are_errors,
                            compilation_profile_mode::device_shader_model);
        EXPECT_EQ(shader.native(), nullptr);
    }
    EXPECT_EQ(d.device->shader_compiler()->compile_count(), compiled_before);
}

const char* const hull_source = R"(
struct patch_constants { float edges[3] : SV_TessFactor; float inside : SV_InsideTessFactor; };
patch_constants constants(InputPatch<float4, 3> p) {
    patch_constants c;
    c.edges[0] = c.edges[1] = c.edges[2] = 1.0;
    c.inside = 1.0;
    return c;
}
[domain("tri")] [partitioning("integer")] [outputtopology("triangle_cw")] [outputcontrolpoints(3)]
[patchconstantfunc("constants")]
float4 main(InputPatch<float4, 3> p, uint i : SV_OutputControlPointID) : POSITION { return p[i]; }
)";
const char* const broken_source = "float4 main( : SV_Position { return 0; }";

TEST(shading_program_builder, numbers_its_builds_and_types_its_stages) {
    pipeline_device d({});
    shading_program_builder builder(*d.device, "gbuffer");
    builder.set_vertex_shader("main", vertex_source);
    builder.set_pixel_shader("main", pixel_source, compilation_warning_mode::allow_warnings,
                             compilation_profile_mode::fixed_shader_model_6);
    zel::symbol_table symbols;
    input_layout_builder layout_builder(symbols, 1);
    layout_builder.add_element("POSITION", 0, 6, 0, false, 0);
    input_layout_desc layout;
    layout_builder.build(layout);
    builder.set_input_layout(layout);

    std::vector<std::shared_ptr<shading_program>> programs;
    for (int i = 0; i < 3; ++i) programs.push_back(builder.build_shared());
    EXPECT_EQ(programs[0]->name(), "gbuffer");
    EXPECT_EQ(programs[1]->name(), "gbuffer1");
    EXPECT_EQ(programs[2]->name(), "gbuffer2");
    for (const auto& p : programs) {
        EXPECT_EQ(p->vertex(), programs[0]->vertex());
        EXPECT_EQ(p->vertex()->stage(), shader_type::vertex);
        EXPECT_EQ(p->pixel()->stage(), shader_type::pixel);
        EXPECT_EQ(p->input_layout().m_hash, layout.m_hash);
        EXPECT_EQ(p->hull(), nullptr);
        EXPECT_EQ(p->compute(), nullptr);
    }
    static_assert(std::is_same_v<decltype(programs[0]->vertex()), const std::shared_ptr<typed_shader<0>>&>);
    static_assert(std::is_same_v<decltype(programs[0]->pixel()), const std::shared_ptr<typed_shader<5>>&>);
}

TEST(shading_program_builder, a_compute_stage_after_graphics_stages_builds_a_compute_program) {
    pipeline_device d({});
    shading_program_builder builder(*d.device, "mixed");
    builder.set_vertex_shader("main", vertex_source);
    builder.set_hull_shader("main", hull_source);
    builder.set_pixel_shader("main", pixel_source);
    auto graphics = builder.build();
    EXPECT_FALSE(graphics->is_compute());
    ASSERT_NE(graphics->hull(), nullptr);
    EXPECT_EQ(graphics->hull()->stage(), shader_type::hull);

    builder.set_compute_shader("main", compute_source);
    auto compute = builder.build();
    EXPECT_EQ(compute->name(), "mixed1");
    EXPECT_TRUE(compute->is_compute());
    EXPECT_EQ(compute->vertex(), nullptr);
    EXPECT_EQ(compute->hull(), nullptr);
    EXPECT_EQ(compute->pixel(), nullptr);
    EXPECT_TRUE(compute->stream_output().entries.empty());
    EXPECT_EQ(compute->stream_output().strides, (std::array<std::uint32_t, 4>{}));

    auto single = build_compute_program(*d.device, "photon_fsm_dist_prob_sm_cs", "main", compute_source);
    EXPECT_EQ(single->name(), "photon_fsm_dist_prob_sm_cs");
    EXPECT_TRUE(single->is_compute());
    EXPECT_TRUE(single->compute()->native()->is_ready());
}

TEST(shading_program_builder, shares_a_vertex_stage_and_releases_replaced_stages_nobody_holds) {
    pipeline_device d({});
    shading_program_builder first(*d.device, "first");
    first.set_vertex_shader("main", vertex_source);
    std::shared_ptr<vertex_shader> shared = first.vertex();

    shading_program_builder second(*d.device, "second");
    second.set_vertex_shader(shared);
    EXPECT_EQ(first.build()->vertex(), second.build()->vertex());
    EXPECT_EQ(second.vertex(), shared);

    // Replaced while a built program holds it: it lives on in the program.
    std::weak_ptr<vertex_shader> held = shared;
    auto program = first.build();
    shared.reset();
    first.set_vertex_shader("main", vertex_source);
    second.set_vertex_shader("main", vertex_source);
    ASSERT_FALSE(held.expired());
    EXPECT_EQ(program->vertex(), held.lock());
    program.reset();
    EXPECT_TRUE(held.expired());

    // Replaced while nobody else holds it: released at once.
    std::weak_ptr<vertex_shader> replaced = first.vertex();
    first.set_vertex_shader("main", vertex_source);
    EXPECT_TRUE(replaced.expired());
}

TEST(shading_program_builder, a_refused_stage_leaves_the_slot_as_it_was) {
    pipeline_device d({});
    shading_program_builder builder(*d.device, "kept");
    builder.set_vertex_shader("main", vertex_source);
    const std::shared_ptr<vertex_shader> before = builder.vertex();
    // Created at once, the creation task's compile error reaches the caller.
    EXPECT_THROW(builder.set_vertex_shader("main", broken_source), zel::graphics::dx::compilation_error);
    EXPECT_EQ(builder.vertex(), before);
    EXPECT_EQ(builder.build()->vertex(), before);
}

TEST(shading_program_builder, compile_errors_of_deferred_stages_surface_through_the_creation_task) {
    pipeline_device d({.workers = 2});
    shading_program_builder builder(*d.device, "gbuffer");
    EXPECT_NO_THROW(builder.set_pixel_shader("main", broken_source));
    auto program = builder.build();
    ASSERT_NE(program->pixel(), nullptr);
    ASSERT_TRUE(d.wait_for_worker_failure());
    try {
        d.device->wait_for_deferred_creation();
        FAIL() << "expected the creation task's failure";
    } catch (const graphics_error& e) {
        EXPECT_NE(std::string(e.what()).find("D3DCompile2() ERROR: gbuffer"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(program->pixel()->native()->is_ready());
}

}  // namespace
