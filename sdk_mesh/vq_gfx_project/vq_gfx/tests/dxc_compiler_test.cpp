// Compiling through DXC: texts, arguments and keys, the cache, messages, a
// missing library and failing library calls.
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxc_compiler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/zel/tests/temp_folder.hpp"
#include "platform/dxc/dxc.hpp"
#include "platform/dxc/library_fallback.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/tests/log_capture.hpp"

namespace {

using namespace vq_gfx;
using vq_gfx::mesh::testing::log_capture;
using vq_shared::testing::error_of;
using vq_std::testing::scoped_loose_files;
using zel::testing::temp_folder;
using profile = hlsl_shader_compilation_profile;
using bytecode_type = shader_bytecode_type;
using level = vq_std::log_level;

const std::string pixel_source = "float4 main(float4 p : SV_Position) : SV_Target { return p; }\n";
const std::string broken_source = "float4 main() : SV_Target { return undefined_name; }\n";
const std::string warning_source = "#extension GL_unknown_feature : enable\nfloat4 main() : SV_Target { return 1; }\n";
const std::string mesh_source = R"(
struct VertexOut { float4 position : SV_Position; };
[outputtopology("triangle")]
[numthreads(1, 1, 1)]
void main(out vertices VertexOut verts[3], out indices uint3 tris[1])
{
    SetMeshOutputCounts(3, 1);
    verts[0].position = float4(0, 0, 0, 1);
    verts[1].position = float4(1, 0, 0, 1);
    verts[2].position = float4(0, 1, 0, 1);
    tris[0] = uint3(0, 1, 2);
}
)";

struct scoped_missing_library {
    scoped_missing_library() { platform::dxc::set_library_missing(true); }
    ~scoped_missing_library() { platform::dxc::set_library_missing(false); }
};

class mesh_dxc_compiler : public ::testing::Test {
protected:
    temp_folder temp;
    scoped_loose_files loose{true};
    platform::scoped_faults faults;
    shader_cache cache{true, false, true, temp.path() / "cache"};

    shader_bytecode compile(const dxc_compiler& compiler, const std::string& source, const std::string& name,
                            compilation_warning_mode mode = compilation_warning_mode::as_errors,
                            shader_type type = shader_type::pixel, profile p = profile::sm_6_0) {
        return compiler.get_bytecode(source, "main", type, p, bytecode_type::dxil, name, mode, true, false, "");
    }
};

TEST(mesh_dxc_texts, arguments_and_keys_follow_the_settings) {
    const auto d3d12 = dxc_compiler::arguments(shader_type::pixel, bytecode_type::dxil,
                                               compilation_warning_mode::as_errors, true, false, "");
    EXPECT_EQ(d3d12, (std::vector<std::string>{"-Ges", "-O3", "-WX"}));
    EXPECT_EQ(dxc_compiler::cache_key("ps_6_0", d3d12), "DXC_ps_6_0_Ges_O3_WX");
    const auto debug = dxc_compiler::arguments(shader_type::pixel, bytecode_type::dxil, compilation_warning_mode::allow,
                                               false, true, "");
    EXPECT_EQ(debug, (std::vector<std::string>{"-Ges", "-Od", "-Zi"}));
    EXPECT_EQ(dxc_compiler::cache_key("ms_6_5", debug), "DXC_ms_6_5_Ges_Od_Zi");

    struct spirv_case {
        shader_type type;
        const char* environment;
        std::vector<std::string> expected;
    };
    const spirv_case cases[] = {
        {shader_type::vertex,
         "vulkan1.1",
         {"-Ges", "-O3", "-spirv", "-fvk-invert-y", "-fspv-target-env=vulkan1.1", "-fvk-use-gl-layout"}},
        {shader_type::geometry, "", {"-Ges", "-O3", "-spirv", "-fvk-invert-y", "-fvk-use-gl-layout"}},
        {shader_type::pixel, "", {"-Ges", "-O3", "-spirv", "-fvk-use-gl-layout"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxc_compiler::arguments(c.type, bytecode_type::spirv, compilation_warning_mode::allow, true, false,
                                          c.environment),
                  c.expected);
}

TEST(mesh_dxc_texts, the_compiled_text_starts_with_the_markers_the_prelude_and_the_profile) {
    const std::string text = dxc_compiler::full_source("SOURCE", "entry", profile::sm_6_2, bytecode_type::dxil);
    EXPECT_EQ(text, "#define VQ_GFX_HLSL_COMPILER_DXC\n#define VQ_GFX_ENTRY_FUNCTION_entry\n" + common_prelude() +
                        "#define VQ_GFX_SHADER_PROFILE 6_2\nSOURCE");
    const std::string spirv = dxc_compiler::full_source("S", "main", profile::sm_6_0, bytecode_type::spirv);
    EXPECT_EQ(
        spirv.find("#define VQ_GFX_HLSL_COMPILER_DXC\n#define VQ_GFX_HLSL_SPIRV\n#define VQ_GFX_ENTRY_FUNCTION_main\n"),
        0u);
}

TEST_F(mesh_dxc_compiler, compiles_once_and_then_serves_the_cache) {
    dxc_compiler compiler(&cache, false);
    ASSERT_TRUE(compiler.available());
    const shader_bytecode first = compile(compiler, pixel_source, "pixel");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.type, bytecode_type::dxil);
    const auto file = cache
                          .paths(bytecode_type::dxil, "pixel", "main", "DXC_ps_6_0_Ges_O3_WX",
                                 dxc_compiler::full_source(pixel_source, "main", profile::sm_6_0, bytecode_type::dxil))
                          .bytecode;
    ASSERT_TRUE(std::filesystem::exists(file));
    // A second compile of the same text is the cached file, not a compilation.
    platform::inject_fault("IDxcCompiler::Compile", E_FAIL);
    EXPECT_EQ(compile(compiler, pixel_source, "pixel").bytes, first.bytes);
}

TEST_F(mesh_dxc_compiler, without_the_library_only_cached_shaders_load) {
    {
        dxc_compiler compiler(&cache, false);
        compile(compiler, pixel_source, "cached");
    }
    const scoped_missing_library missing;
    log_capture log;
    dxc_compiler compiler(&cache, false);
    EXPECT_FALSE(compiler.available());
    EXPECT_TRUE(log.has(level::warning, "The dxcompiler.dll is missing. Please put it into findable location."));
    EXPECT_FALSE(compile(compiler, pixel_source, "cached").empty());
    EXPECT_EQ(error_of([&] { compile(compiler, pixel_source, "uncached"); }),
              "DXC support is not enabled, but bytecode for shader (name: uncached, entry: main) was not found from "
              "the shader cache");
}

TEST_F(mesh_dxc_compiler, a_failed_compilation_logs_and_throws_or_is_recorded_when_tolerated) {
    {
        log_capture log;
        dxc_compiler compiler(&cache, false);
        const std::string text = error_of([&] { compile(compiler, broken_source, "broken"); });
        EXPECT_EQ(text.find("HLSL shader compilation failed for broken: "), 0u) << text;
        EXPECT_TRUE(text.ends_with(" (HRESULT: -2147467259)")) << text;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].first, level::debug);
        EXPECT_NE(lines[0].second.find(broken_source), std::string::npos);
        EXPECT_EQ(lines[1].first, level::error);
        EXPECT_EQ(lines[2], std::make_pair(level::error, std::string("Shader compilation failed broken")));
    }
    {
        // A type outside the table gives the target "_6_0", which the compiler rejects.
        dxc_compiler compiler(&cache, false);
        const std::string text = error_of([&] {
            compile(compiler, pixel_source, "typeless", compilation_warning_mode::as_errors,
                    static_cast<shader_type>(8));
        });
        EXPECT_EQ(text.find("HLSL shader compilation failed for typeless: "), 0u) << text;
        EXPECT_NE(text.find("'_6_0'"), std::string::npos) << text;
    }
    dxc_compiler tolerant(&cache, true);
    const shader_bytecode empty = compile(tolerant, broken_source, "broken");
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.type, bytecode_type::dxil);
    const auto paths =
        cache.paths(bytecode_type::dxil, "broken", "main", "DXC_ps_6_0_Ges_O3_WX",
                    dxc_compiler::full_source(broken_source, "main", profile::sm_6_0, bytecode_type::dxil));
    EXPECT_TRUE(std::filesystem::exists(paths.bytecode));
    EXPECT_EQ(std::filesystem::file_size(paths.bytecode), 0u);
}

TEST_F(mesh_dxc_compiler, warnings_alone_give_bytecode_and_debug_lines) {
    log_capture log;
    dxc_compiler compiler(&cache, false);
    const shader_bytecode bytecode = compile(compiler, warning_source, "warned", compilation_warning_mode::allow);
    EXPECT_FALSE(bytecode.empty());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) EXPECT_EQ(line.first, level::debug);
    EXPECT_EQ(lines[1].second, "Shader compilation warnings warned");
}

// Compile failing without an operation result, or succeeding without one,
// is reported naming the call instead of reaching a null result.
TEST_F(mesh_dxc_compiler, compile_without_an_operation_result_throws_naming_the_call) {
    dxc_compiler compiler(&cache, false);
    platform::inject_fault("IDxcCompiler::Compile", S_OK);
    const std::string no_result = error_of([&] { compile(compiler, pixel_source, "a"); });
    EXPECT_NE(no_result.find("\nExpression: result\nMessage: IDxcCompiler::Compile gave no operation result"),
              std::string::npos)
        << no_result;
    platform::inject_fault("IDxcCompiler::Compile", E_OUTOFMEMORY);
    const std::string failed = error_of([&] { compile(compiler, pixel_source, "b"); });
    EXPECT_NE(failed.find("\nExpression: impl_->compiler->Compile("), std::string::npos) << failed;
    EXPECT_TRUE(failed.ends_with("(0x8007000e)\n")) << failed;
}

TEST_F(mesh_dxc_compiler, a_failing_object_creation_throws_its_check_report) {
    platform::inject_fault("DxcCreateInstance", E_FAIL);
    const std::string text = error_of([&] { dxc_compiler compiler(&cache, false); });
    EXPECT_TRUE(text.ends_with("\nExpression: dll_support.CreateInstance(CLSID_DxcCompiler, &compiler)")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// glslang has no mesh or amplification front end: the stand-in checks their
// declarations and says so in a note part.
TEST_F(mesh_dxc_compiler, mesh_and_amplification_shaders_take_the_declaration_path) {
    dxc_compiler compiler(&cache, false);
    platform::win32::clear_debug_output();
    const shader_bytecode mesh = compile(compiler, mesh_source, "meshlet", compilation_warning_mode::as_errors,
                                         shader_type::mesh, profile::sm_6_5);
    ASSERT_FALSE(mesh.empty());
    const auto parts = platform::dxc::read_shader_container(mesh.pointer(), mesh.size());
    ASSERT_TRUE(parts);
    bool noted = false;
    for (const auto& part : *parts) noted |= part.kind == platform::dxc::library_note_part_kind();
    EXPECT_TRUE(noted);
    EXPECT_NE(platform::win32::debug_output().find("mesh shader not compiled for real"), std::string::npos);
    platform::win32::clear_debug_output();

    const std::string amplification =
        "groupshared uint payload;\n[numthreads(32, 1, 1)]\nvoid main(uint i : "
        "SV_GroupIndex) { DispatchMesh(1, 1, 1, payload); }\n";
    EXPECT_FALSE(compile(compiler, amplification, "amp", compilation_warning_mode::as_errors,
                         shader_type::amplification, profile::sm_6_5)
                     .empty());
    platform::win32::clear_debug_output();
    // A mesh entry without its output topology is refused.
    const std::string text = error_of([&] {
        compile(compiler, "[numthreads(1, 1, 1)] void main() {}\n", "no_topology", compilation_warning_mode::as_errors,
                shader_type::mesh, profile::sm_6_5);
    });
    EXPECT_NE(text.find("has no [outputtopology] attribute"), std::string::npos) << text;
}

}  // namespace
