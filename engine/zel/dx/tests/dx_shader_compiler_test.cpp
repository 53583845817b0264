// Compiling HLSL through the device's shader compiler: profiles, defines,
// the engine's real shader texts, message handling and dumps.
#include "engine/zel/dx/dx_shader_compiler.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dxc_compiler.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/embedded_shader_sources.hpp"
#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "platform/machine/faults.hpp"

namespace zel::graphics::dx {
namespace {

using testing::compiler_options;
using testing::make_compiler;
using mode = compilation_warning_mode;
using profile_mode = compilation_profile_mode;

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

TEST(dx_shader_compiler, profile_names) {
    struct case_t {
        shader_type type;
        int major;
        int minor;
        const char* profile;
    };
    const case_t cases[] = {
        {shader_type::pixel, 6, 1, "ps_6_1"},
        {shader_type::library, 6, 1, "lib_6_3"},
        {shader_type::library, 0, 0, "lib_6_3"},
        {shader_type::vertex, 6, 0, "vs_6_0"},
        {shader_type::hull, 6, 2, "hs_6_2"},
        {shader_type::domain, 6, 3, "ds_6_3"},
        {shader_type::geometry, 0, 0, "gs_6_0"},
        {shader_type::compute, 6, 4, "cs"},
        {shader_type::compute, 5, 1, "cs_5_1"},
        {shader_type::vertex, 5, 0, "vs_5_0"},
        {shader_type::pixel, 5, 2, "ps"},
        {shader_type::vertex, 4, 0, "vs_4_0"},
        {shader_type::pixel, 4, 1, "ps_4_1"},
        {shader_type::pixel, 4, -1, "ps_4_0_level_9_3"},
        {shader_type::vertex, 4, -2, "vs_4_0_level_9_1"},
        {shader_type::vertex, 4, -3, "vs_4_0_level_9_1"},
        {shader_type::vertex, 4, 7, "vs"},
        {static_cast<shader_type>(4), 6, 0, "_6_0"},
        {static_cast<shader_type>(9), 5, 0, "_5_0"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(make_shader_profile(c.type, c.major, c.minor), c.profile)
            << static_cast<int>(c.type) << " " << c.major << "." << c.minor;
}

TEST(dx_shader_compiler, cache_path_layout) {
    const auto compiler = make_compiler(compiler_options().cache("C:/Cache"));
    EXPECT_EQ(compiler->cache_folder(), "C:/Cache/compiled_shaders/");
    EXPECT_EQ(compiler->make_cache_path("Tone_Map", "main", "ps_6_0", "abc"),
              "C:/Cache/compiled_shaders/ps_6_0/Tone_Map_main_ddaf35a1");
    // A library has no entry point.
    EXPECT_EQ(compiler->make_cache_path("rt", "", "lib_6_3", "abc"), "C:/Cache/compiled_shaders/lib_6_3/rt__ddaf35a1");
    // Names come from content: they cannot lead out of the cache folder.
    EXPECT_EQ(compiler->make_cache_path("../../x/y", "main", "ps_6_0", "abc"),
              "C:/Cache/compiled_shaders/ps_6_0/.._.._x_y_main_ddaf35a1");
    EXPECT_EQ(compiler->make_cache_path("a\\b:c", "main", "ps_6_0", "abc"),
              "C:/Cache/compiled_shaders/ps_6_0/a_b_c_main_ddaf35a1");
}

// Every full-screen and texture-rectangle shader the rendering tools build,
// and the built-in post-processing and resolve shaders, compile as the
// engine compiles them: warnings fail, the device's shader model.
TEST(dx_shader_compiler, the_engines_own_shaders_compile) {
    struct case_t {
        std::string name;
        std::string source;
        std::string entry;
        shader_type type;
    };
    std::vector<case_t> cases;
    for (const fullscreen_rectangle_shader& shader : fullscreen_rectangle_shaders)
        cases.push_back({shader.name, fullscreen_rectangle_source(shader, true), "VS", shader_type::vertex});
    cases.push_back({"texture_rectangle_tool", texture_rectangle_vertex_shader, "VS", shader_type::vertex});
    for (const char* variant :
         {"", "#define ZEL_HDR_INPUT\n", "#define ZEL_SINGLE_COMPONENT_INPUT\n", "#define ZEL_GRAYSCALE_OUTPUT\n",
          "#define ZEL_ALPHA\n", "#define ZEL_ALPHA\n#define ZEL_PREMULTIPLIED_ALPHA\n"})
        cases.push_back({"texture_rectangle_tool", std::string(variant) + texture_rectangle_pixel_shader, "PS",
                         shader_type::pixel});
    const auto& embedded = embedded_shader_sources;
    const std::string resolve = embedded.at("shaders/light/rendering_passes_resolve.hlsl");
    cases.push_back({"rendering_passes_resolve", resolve, "VS", shader_type::vertex});
    cases.push_back({"rendering_passes_resolve", resolve, "PS", shader_type::pixel});
    cases.push_back({"scattered_depth_of_field", embedded.at("shaders/post_processing/scattered_depth_of_field.hlsl"),
                     "CS", shader_type::compute});
    // The include preprocessor has expanded the helper file into the pass.
    std::string taa = embedded.at("shaders/post_processing/taa.hlsl");
    taa.replace(taa.find("#include \"taa_inl.hlsl\""), 23, embedded.at("shaders/post_processing/taa_inl.hlsl"));
    cases.push_back({"taa", taa, "CS", shader_type::compute});

    const auto compiler = make_compiler();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name + " " + c.entry);
        for (profile_mode profile : {profile_mode::device_shader_model, profile_mode::fixed_shader_model_6}) {
            const shader_bytecode code =
                compiler->compile_shader(c.source, c.entry, c.type, c.name, mode::warnings_are_errors, profile);
            EXPECT_TRUE(compiler->dxc().is_valid_container(code.data(), code.size()));
            EXPECT_TRUE(code.name.empty());
        }
    }
    EXPECT_EQ(compiler->library_compile_count(), compiler->compile_count());
}

TEST(dx_shader_compiler, the_shader_model_define_is_the_devices_whatever_the_profile) {
    const std::string source =
        "#if ZEL_SHADER_PROFILE != 61\n#error wrong shader model define\n#endif\n"
        "float4 main(float4 p : POSITION) : SV_Position { return p; }\n";
    testing::temporary_home home;
    const auto compiler = make_compiler(compiler_options().model(6, 1).dumps("dumps"));
    compiler->compile_shader(source, "main", shader_type::vertex, "model", mode::warnings_are_errors,
                             profile_mode::device_shader_model);
    compiler->compile_shader(source, "main", shader_type::vertex, "model", mode::warnings_are_errors,
                             profile_mode::fixed_shader_model_6);
    const std::filesystem::path dumps(compiler->dump_folder());
    EXPECT_TRUE(std::filesystem::exists(dumps / "model_0_vs_6_1.hlsl"));
    EXPECT_TRUE(std::filesystem::exists(dumps / "model_1_vs_6_0.hlsl"));
    EXPECT_EQ(testing::read_file(dumps / "model_1_vs_6_0.hlsl"), "#define ZEL_SHADER_PROFILE 61\n" + source);
}

TEST(dx_shader_compiler, errors_fail_with_the_compiler_messages_and_are_logged) {
    const zel::testing::log_capture log;
    const auto compiler = make_compiler();
    try {
        compiler->compile_shader(testing::pixel_shader_with_error, "main", shader_type::pixel, "broken",
                                 mode::warnings_are_errors, profile_mode::device_shader_model);
        FAIL() << "an error compiled";
    } catch (const compilation_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("D3DCompile2() ERROR: broken failed: ", 0), 0u) << text;
        EXPECT_NE(text.find("undeclared_value"), std::string::npos) << text;
        EXPECT_NE(text.find("(HRESULT: -2147467259)"), std::string::npos) << text;
    }
    const auto plain = log.messages_at(nullptr);
    EXPECT_TRUE(contains(plain, std::string("#define ZEL_SHADER_PROFILE 60\n") + testing::pixel_shader_with_error));
    const auto errors = log.messages_at(&logging::error);
    EXPECT_TRUE(contains(errors, "Shader compilation failed with D3DCompile2() broken"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("undeclared_value"), std::string::npos);
}

TEST(dx_shader_compiler, a_warning_fails_in_every_warning_mode) {
    for (mode warning_mode : {mode::allow_warnings, mode::warnings_are_errors}) {
        const zel::testing::log_capture log;
        const auto compiler = make_compiler();
        try {
            compiler->compile_shader(testing::pixel_shader_with_warning, "main", shader_type::pixel, "warned",
                                     warning_mode, profile_mode::device_shader_model);
            ADD_FAILURE() << "a warning passed in mode " << static_cast<int>(warning_mode);
        } catch (const compilation_error& e) {
            const std::string text = e.what();
            if (warning_mode == mode::allow_warnings) {
                EXPECT_EQ(text.rfind("D3DCompile2() WARNING: warned failed: ", 0), 0u) << text;
                EXPECT_NE(text.find("(HRESULT: 0)"), std::string::npos) << text;
                EXPECT_TRUE(contains(log.messages_at(&logging::warning),
                                     "Shader compilation warnings with D3DCompile2()warned"));
            } else {
                // -WX turns the warning into a failed compilation.
                EXPECT_EQ(text.rfind("D3DCompile2() ERROR: warned failed: ", 0), 0u) << text;
            }
            EXPECT_NE(text.find("GL_unknown_feature"), std::string::npos) << text;
        }
    }
}

TEST(dx_shader_compiler, a_failure_without_messages_is_a_failed_call) {
    const auto compiler = make_compiler();
    const platform::scoped_faults faults;
    platform::inject_fault("IDxcCompiler::Compile", E_OUTOFMEMORY);
    try {
        compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "x", mode::allow_warnings,
                                 profile_mode::device_shader_model);
        FAIL() << "the failed call went unnoticed";
    } catch (const function_error& e) {
        EXPECT_EQ(e.result(), E_OUTOFMEMORY);
        const std::string text = e.what();
        EXPECT_NE(text.find("File: engine/zel/dx/dx_shader_compiler\nLine: 284\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: result"), std::string::npos) << text;
    }
}

TEST(dx_shader_compiler, a_disabled_compiler_refuses_work) {
    const auto compiler = make_compiler();
    compiler->set_enabled(false);
    try {
        compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "x", mode::allow_warnings,
                                 profile_mode::device_shader_model);
        FAIL() << "a disabled compiler compiled";
    } catch (const dx_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Shader are not allowed to be compiled at this point! "), std::string::npos) << text;
        EXPECT_NE(text.find("Line: 218\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Expression: m_is_enabled"), std::string::npos) << text;
    }
    EXPECT_EQ(compiler->library_compile_count(), 0);
    compiler->set_enabled(true);
    EXPECT_NO_THROW(compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "x",
                                             mode::allow_warnings, profile_mode::device_shader_model));
}

// Dump names carry the compilation number, which also counts failures, so
// the numbers of successful dumps can skip.
TEST(dx_shader_compiler, dumps_hold_the_source_and_the_disassembly) {
    testing::temporary_home home;
    const auto compiler = make_compiler(compiler_options().dumps("Orbelk\\shader_dumps"));
    const std::filesystem::path dumps(compiler->dump_folder());
    EXPECT_EQ(dumps, home.path() / "Documents" / "Orbelk" / "shader_dumps");

    compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "tone_map",
                             mode::warnings_are_errors, profile_mode::device_shader_model);
    EXPECT_THROW(compiler->compile_shader(testing::pixel_shader_with_error, "main", shader_type::pixel, "tone_map",
                                          mode::warnings_are_errors, profile_mode::device_shader_model),
                 compilation_error);
    compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "tone_map",
                             mode::warnings_are_errors, profile_mode::device_shader_model);

    EXPECT_EQ(testing::read_file(dumps / "tone_map_0_ps_6_0.hlsl"),
              std::string("#define ZEL_SHADER_PROFILE 60\n") + testing::plain_pixel_shader);
    EXPECT_FALSE(testing::read_file(dumps / "tone_map_0_ps_6_0.asm").empty());
    // The failed compilation leaves its source, no disassembly.
    EXPECT_EQ(testing::read_file(dumps / "tone_map_1_ps_6_0.hlsl"),
              std::string("#define ZEL_SHADER_PROFILE 60\n") + testing::pixel_shader_with_error);
    EXPECT_FALSE(std::filesystem::exists(dumps / "tone_map_1_ps_6_0.asm"));
    EXPECT_TRUE(std::filesystem::exists(dumps / "tone_map_2_ps_6_0.asm"));
    EXPECT_EQ(compiler->compile_count(), 3);
}

// The disassembly only serves the dump: when it cannot be made, the
// compilation still stands, with the source dumped and the failure logged.
TEST(dx_shader_compiler, a_failed_disassembly_is_logged_and_the_compilation_stands) {
    testing::temporary_home home;
    const zel::testing::log_capture log;
    const auto compiler = make_compiler(compiler_options().dumps("dumps"));
    const platform::scoped_faults faults;
    platform::inject_fault("IDxcCompiler::Disassemble", E_FAIL);
    const shader_bytecode code = compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel,
                                                          "tone_map", mode::warnings_are_errors,
                                                          profile_mode::device_shader_model);
    EXPECT_TRUE(compiler->dxc().is_valid_container(code.data(), code.size()));
    EXPECT_TRUE(contains(log.messages_at(nullptr), "Shader disassamble failed for tone_map"));
    const std::filesystem::path dumps(compiler->dump_folder());
    EXPECT_TRUE(std::filesystem::exists(dumps / "tone_map_0_ps_6_0.hlsl"));
    EXPECT_FALSE(std::filesystem::exists(dumps / "tone_map_0_ps_6_0.asm"));
}

// A dump or cache file that cannot be written fails the compilation with
// the output stream's error; nothing is handed on as if it had been stored.
TEST(dx_shader_compiler, an_unwritable_dump_or_cache_file_fails_the_compilation) {
    testing::temporary_home home;
    const zel::testing::temp_folder cache;
    struct case_t {
        const char* what;
        compiler_options options;
        // Puts something in the way of the file the compilation writes.
        void (*block)(const dx_shader_compiler&);
    };
    const case_t cases[] = {
        {"dump", compiler_options().dumps("dumps"),
         [](const dx_shader_compiler& c) {
             std::filesystem::create_directories(std::filesystem::path(c.dump_folder()) / "x_0_ps_6_0.hlsl");
         }},
        {"cache", compiler_options().cache(cache.path().string()),
         [](const dx_shader_compiler& c) { testing::write_file(c.cache_folder() + "ps_6_0", "a file, not a folder"); }},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        const auto compiler = make_compiler(c.options);
        c.block(*compiler);
        EXPECT_THROW(compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "x",
                                              mode::warnings_are_errors, profile_mode::device_shader_model),
                     std::exception);
        EXPECT_EQ(compiler->library_compile_count(), 1);
    }
}

TEST(dx_shader_compiler, a_library_has_no_entry_point_and_a_library_profile) {
    testing::temporary_home home;
    const auto compiler = make_compiler(compiler_options().model(0, 0).dumps("dumps"));
    // Stops in the preprocessor, so the dump of the failed compilation shows
    // the profile whether or not libraries compile for real.
    const std::string source =
        "#ifdef VQ_GFX_ENTRY_FUNCTION_ignored\n#error entry point of the caller was used\n#endif\n"
        "#ifndef VQ_GFX_ENTRY_FUNCTION_\n#error no empty entry point\n#endif\n"
        "#error library stops here\n[shader(\"raygeneration\")] void rayGen() {}\n";
    for (profile_mode profile : {profile_mode::device_shader_model, profile_mode::fixed_shader_model_6}) {
        try {
            compiler->compile_shader(source, "ignored", shader_type::library, "rt", mode::warnings_are_errors, profile);
            ADD_FAILURE() << "#error passed";
        } catch (const compilation_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("library stops here"), std::string::npos) << text;
            EXPECT_EQ(text.find("entry point"), std::string::npos) << text;
        }
    }
    const std::filesystem::path dumps(compiler->dump_folder());
    EXPECT_TRUE(std::filesystem::exists(dumps / "rt_0_lib_6_3.hlsl"));
    EXPECT_TRUE(std::filesystem::exists(dumps / "rt_1_lib_6_3.hlsl"));
}

TEST(dx_shader_compiler, the_device_owns_one_compiler_on_its_shader_model) {
    const testing::device_fixture fixture(1);
    const std::shared_ptr<dx_shader_compiler> compiler = fixture.device->shader_compiler();
    ASSERT_TRUE(compiler);
    EXPECT_FALSE(compiler->cache_enabled());
    EXPECT_FALSE(compiler->dump_enabled());
    const std::string source =
        "#if ZEL_SHADER_PROFILE != 60\n#error wrong shader model\n#endif\n" + std::string(testing::plain_pixel_shader);
    const shader_bytecode code = compiler->compile_shader(source, "main", shader_type::pixel, "device",
                                                          mode::warnings_are_errors, profile_mode::device_shader_model);
    EXPECT_FALSE(code.empty());
}

TEST(dx_shader_compiler, the_device_needs_the_compiler_library) {
    const testing::missing_library missing;
    EXPECT_THROW(testing::device_fixture(1), function_error);
}

}  // namespace
}  // namespace zel::graphics::dx
