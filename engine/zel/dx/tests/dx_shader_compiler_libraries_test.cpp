// What the compiler hands on beyond bytecode: the reflection of a compiled
// shader and the libraries of a ray-tracing pass.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/raytracing_shader_set.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/graphics/shader_reflection.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::dx {
namespace {

using testing::compiler_options;
using testing::make_compiler;
using mode = compilation_warning_mode;
using profile_mode = compilation_profile_mode;

class with_symbols : public ::testing::Test {
protected:
    with_symbols() { registry.add(&symbols); }
    symbol_table symbols;
    globals registry;
};

using dx_shader_compiler_reflection = with_symbols;

TEST_F(dx_shader_compiler_reflection, reflects_constants_and_inputs_of_compiled_and_cached_bytecode) {
    zel::testing::temp_folder cache;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "compiled" : "from the cache");
        const auto compiler = make_compiler(compiler_options().services(registry).cache(cache.path().string()));
        const shader_bytecode code = compiler->compile_shader(
            texture_rectangle_vertex_shader, "VS", shader_type::vertex, "texture_rectangle_tool",
            mode::warnings_are_errors, profile_mode::device_shader_model);
        EXPECT_EQ(compiler->library_compile_count(), run == 0 ? 1 : 0);
        const auto reflection = compiler->reflect_shader(code, "texture_rectangle_tool", "VS");
        ASSERT_TRUE(reflection);
        ASSERT_EQ(reflection->constant_buffers.size(), 1u);
        EXPECT_EQ(reflection->constant_buffers[0].bind_point, 0);
        ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 1u);
        const auto& constants = *reflection->constant_buffer_descriptions[0];
        EXPECT_EQ(constants.size(), 32);
        const char* names[] = {"Offset", "Size", "UVOffset", "UVScale"};
        for (int i = 0; i < 4; ++i) {
            const constant_buffer_entry* entry = constants.find(names[i]);
            ASSERT_NE(entry, nullptr) << names[i];
            EXPECT_EQ(entry->offset, 8 * i) << names[i];
            EXPECT_EQ(entry->size, 8) << names[i];
        }
        EXPECT_TRUE(reflection->input_elements);
    }
}

TEST_F(dx_shader_compiler_reflection, a_disabled_compiler_refuses_to_reflect) {
    const auto compiler = make_compiler(compiler_options().services(registry));
    const shader_bytecode code = compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "x",
                                                          mode::warnings_are_errors, profile_mode::device_shader_model);
    compiler->set_enabled(false);
    try {
        compiler->reflect_shader(code, "x", "main");
        FAIL() << "a disabled compiler reflected";
    } catch (const dx_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Line: 408\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: m_is_enabled"), std::string::npos) << text;
    }
}

TEST(dx_shader_compiler_ray_tracing, libraries_are_compiled_in_order_and_the_first_failure_ends_the_set) {
    testing::temporary_home home;
    const auto compiler = make_compiler(compiler_options().dumps("dumps"));
    ray_tracing_shader_source ray_generation(
        "#error ray generation fails\n[shader(\"raygeneration\")] void rayGen() {}\n");
    ray_generation.add_export("rayGen");
    ray_tracing_shader_source miss("[shader(\"miss\")] void miss(inout float4 p) {}\n");
    miss.add_export("miss");
    EXPECT_THROW(compiler->compile_ray_tracing_shaders(ray_generation, nullptr, &miss, "reflections"),
                 compilation_error);
    const std::filesystem::path dumps(compiler->dump_folder());
    EXPECT_TRUE(std::filesystem::exists(dumps / "reflections_ray_generation_shader_0_lib_6_3.hlsl"));
    EXPECT_EQ(compiler->compile_count(), 1);
}

TEST(dx_shader_compiler_ray_tracing, a_set_holds_the_libraries_given_with_exports) {
    const auto compiler = make_compiler();
    ray_tracing_shader_source ray_generation(
        "RWTexture2D<float4> Output : register(u0);\n"
        "[shader(\"raygeneration\")] void rayGen() { Output[DispatchRaysIndex().xy] = 1; }\n");
    ray_generation.add_export("rayGen");
    ray_generation.add_export("");
    const ray_tracing_shader_source closest_hit_without_exports(
        "[shader(\"closesthit\")] void hit(inout float4 p, BuiltInTriangleIntersectionAttributes a) {}\n");
    ray_tracing_shader_source miss(
        "struct payload { float4 c; };\n"
        "[shader(\"miss\")] void miss(inout payload p) { p.c = 0; }\n");
    miss.add_export("miss");
    const raytracing_shader_set set =
        compiler->compile_ray_tracing_shaders(ray_generation, &closest_hit_without_exports, &miss, "reflections");
    EXPECT_EQ(set.ray_generation.export_names, (std::set<std::wstring>{L"rayGen"}));
    EXPECT_FALSE(set.closest_hit);
    ASSERT_TRUE(set.miss);
    EXPECT_EQ(set.miss->export_names, (std::set<std::wstring>{L"miss"}));
    EXPECT_EQ(compiler->library_compile_count(), 2);
}

}  // namespace
}  // namespace zel::graphics::dx
