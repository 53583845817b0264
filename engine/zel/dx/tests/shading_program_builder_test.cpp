// Shader programs as the builder makes them: stages compiled under the
// program's name, numbered rebuilds, compute programs holding only their
// compute stage.
#include <gtest/gtest.h>

#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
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

}  // namespace
