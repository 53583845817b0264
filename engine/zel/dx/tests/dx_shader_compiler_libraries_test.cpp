// What the compiler hands on beyond bytecode: the reflection of a compiled
// shader and the libraries of a ray-tracing pass.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/raytracing_shader_set.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/graphics/shader_reflection.hpp"
#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/symbol_table.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "platform/dxc/dxc.hpp"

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

// Makes reflections report the given register load while it lives.
class reported_register_load {
public:
    reported_register_load(UINT registers, UINT arrays) {
        platform::dxc::set_reported_temp_registers(registers, arrays);
    }
    ~reported_register_load() { platform::dxc::set_reported_temp_registers(0, 0); }
    reported_register_load(const reported_register_load&) = delete;
    reported_register_load& operator=(const reported_register_load&) = delete;
};

// Arrays count four registers each; more than 128 in all is worth a
// warning, never an error.
TEST_F(dx_shader_compiler_reflection, a_high_register_load_is_a_warning_in_the_log) {
    const auto compiler = make_compiler(compiler_options().services(registry));
    const shader_bytecode code = compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel,
                                                          "tone_map", mode::warnings_are_errors,
                                                          profile_mode::device_shader_model);
    const struct {
        UINT registers;
        UINT arrays;
        bool warned;
    } cases[] = {
        {100, 8, true}, {96, 8, false}, {128, 0, false}, {129, 0, true}, {0, 32, false}, {0, 33, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.registers) + " + " + std::to_string(c.arrays));
        const reported_register_load load(c.registers, c.arrays);
        const zel::testing::log_capture log;
        const auto reflection = compiler->reflect_shader(code, "tone_map", "main");
        ASSERT_TRUE(reflection);
        EXPECT_EQ(reflection->temp_register_count, c.registers);
        EXPECT_EQ(reflection->temp_array_count, c.arrays);
        std::vector<std::string> expected;
        if (c.warned)
            expected.push_back("WARNING: High shader register usage (" + std::to_string(c.registers) + " + " +
                               std::to_string(c.arrays) + " indexables) in reflected shader: \"tone_map\" (main)");
        EXPECT_EQ(log.messages_at(nullptr), expected);
        EXPECT_TRUE(log.messages_at(&logging::warning).empty());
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
