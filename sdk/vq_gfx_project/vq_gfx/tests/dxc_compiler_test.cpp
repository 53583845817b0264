// The DXC wrapper: the texts and arguments it compiles with, cache keys,
// messages, and running from the cache alone.
#include "sdk/vq_gfx_project/vq_gfx/dxc_compiler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dxc/dxc.hpp"
#include "platform/machine/faults.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/log_capture.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace {

using namespace vq_gfx;
using vq_gfx::testing::log_capture;
using vq_std::testing::error_of;
using vq_std::testing::scoped_loose_files;
using vq_std::testing::temp_folder;
using profile = hlsl_shader_compilation_profile;
using bytecode_type = shader_bytecode_type;

const std::string pixel_source = "float4 main(float4 p : SV_Position) : SV_Target { return p; }\n";
const std::string broken_source = "float4 main() : SV_Target { return undefined_name; }\n";
const std::string warning_source =
    "#extension GL_unknown_feature : enable\nfloat4 main() : SV_Target { return 1; }\n";

// Restores the library after a test that hides it.
struct scoped_missing_library {
    scoped_missing_library() { platform::dxc::set_library_missing(true); }
    ~scoped_missing_library() { platform::dxc::set_library_missing(false); }
};

class dxc_compiler_test : public ::testing::Test {
protected:
    temp_folder temp;
    scoped_loose_files loose{true};
    shader_cache cache{(temp.path() / "cache").string(), true, false, true};

    shader_bytecode compile(const dxc_compiler& compiler, const std::string& source, const std::string& name,
                            bytecode_type type = bytecode_type::dxil, bool debug = false,
                            compilation_warning_mode mode = compilation_warning_mode::allow) {
        return compiler.get_bytecode(source, "main", {}, shader_type::pixel, profile::sm_6_2, type, name, mode, true,
                                     debug, false, false, "");
    }
};

TEST(dxc_compiler_texts, keys_and_arguments_follow_the_settings) {
    const auto d3d12 = dxc_compiler::arguments({}, shader_type::pixel, bytecode_type::dxil,
                                               compilation_warning_mode::as_errors, true, false, false, "");
    EXPECT_EQ(dxc_compiler::cache_key("ps_6_2", d3d12), "DXC_ps_6_2_-Ges_-enable-templates_-O3_-WX");

    const auto debug = dxc_compiler::arguments({}, shader_type::pixel, bytecode_type::dxil,
                                               compilation_warning_mode::allow, false, true, false, "");
    EXPECT_EQ(debug, (std::vector<std::string>{"-Ges", "-enable-templates", "-Od", "-Zi", "-Qembed_debug"}));

    struct spirv_case {
        shader_type type;
        bool metal;
        const char* environment;
        std::vector<std::string> expected;
    };
    const spirv_case cases[] = {
        {shader_type::vertex, false, "vulkan1.1",
         {"-Ges", "-enable-templates", "-O3", "-spirv", "-fvk-invert-y", "-fspv-target-env=vulkan1.1",
          "-fvk-use-gl-layout"}},
        {shader_type::domain, false, "", {"-Ges", "-enable-templates", "-O3", "-spirv", "-fvk-invert-y", "-fvk-use-gl-layout"}},
        {shader_type::pixel, false, "", {"-Ges", "-enable-templates", "-O3", "-spirv", "-fvk-use-gl-layout"}},
        {shader_type::compute, false, "", {"-Ges", "-enable-templates", "-O3", "-spirv", "-fvk-use-gl-layout"}},
        {shader_type::vertex, true, "",
         {"-Ges", "-enable-templates", "-O3", "-enable-16bit-types", "-spirv", "-fvk-use-gl-layout"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxc_compiler::arguments({}, c.type, bytecode_type::spirv, compilation_warning_mode::allow, true,
                                          false, c.metal, c.environment),
                  c.expected)
            << static_cast<int>(c.type) << " metal " << c.metal;

    const auto library = dxc_compiler::arguments({"ray_gen", "miss"}, shader_type::library, bytecode_type::dxil,
                                                 compilation_warning_mode::allow, true, false, false, "");
    EXPECT_EQ(library.back(), "-exports ray_gen;miss");
    EXPECT_EQ(library.size(), 4u);

    const std::string text =
        dxc_compiler::compiled_text("SRC", "main", profile::sm_6_2, bytecode_type::spirv, true, true);
    EXPECT_EQ(text, "#define VQ_GFX_HLSL_COMPILER_DXC\n#define VQ_GFX_HLSL_SPIRV\n#define VQ_GFX_SPIRV_MSL\n"
                    "#define VQ_GFX_DISABLE_SUBPASSES\n#define VQ_GFX_ENTRY_FUNCTION_main\n" +
                        hlsl_preamble() + "#define VQ_GFX_SHADER_PROFILE 6_2\nSRC");
}

TEST_F(dxc_compiler_test, compiles_once_then_serves_from_the_cache) {
    const dxc_compiler compiler(&cache, false, false);
    ASSERT_TRUE(compiler.can_compile());
    const auto first = compile(compiler, pixel_source, "sky");
    ASSERT_GT(first.size(), 0u);
    EXPECT_FALSE(first.path.empty());
    const auto again = compile(compiler, pixel_source, "sky");
    EXPECT_EQ(again.bytes, first.bytes);
    EXPECT_EQ(again.path, first.path);

    // Debug info and SPIR-V land in other entries; SPIR-V is the bare module.
    EXPECT_NE(compile(compiler, pixel_source, "sky", bytecode_type::dxil, true).path, first.path);
    const auto spirv = compile(compiler, pixel_source, "sky", bytecode_type::spirv);
    ASSERT_GE(spirv.size(), 4u);
    EXPECT_EQ(spirv.bytes[0], 0x03);
    EXPECT_NE(spirv.path.find("\\SPIRV\\"), std::string::npos);

    for (const int bad : {0, 10})
        EXPECT_EQ(error_of([&] {
                      compiler.get_bytecode(pixel_source, "main", {}, shader_type::pixel, static_cast<profile>(bad),
                                            bytecode_type::dxil, "sky", compilation_warning_mode::allow, true, false,
                                            false, false, "");
                  }),
                  "Unknown profile for shader compilation!");
}

TEST_F(dxc_compiler_test, warnings_are_logged_and_failures_throw_or_leave_an_empty_entry) {
    log_capture log;
    const dxc_compiler strict(&cache, false, false);
    const auto warned = compile(strict, warning_source, "warned");
    EXPECT_GT(warned.size(), 0u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, 0);
    EXPECT_TRUE(lines[0].second.starts_with("#define VQ_GFX_HLSL_COMPILER_DXC\n"));
    EXPECT_EQ(lines[1], (std::pair<int, std::string>{0, "Shader compilation warnings warned"}));
    EXPECT_EQ(lines[2].first, 0);
    EXPECT_NE(lines[2].second.find("GL_unknown_feature"), std::string::npos);

    const std::string error = error_of([&] { compile(strict, broken_source, "broken"); });
    EXPECT_TRUE(error.starts_with("HLSL shader compilation failed for broken: ")) << error;
    EXPECT_NE(error.find("(HRESULT: "), std::string::npos);
    EXPECT_EQ(log.lines().back(), (std::pair<int, std::string>{3, "Shader compilation failed broken"}));

    const dxc_compiler lenient(&cache, true, false);
    const auto empty = compile(lenient, broken_source, "broken");
    EXPECT_EQ(empty.size(), 0u);
    ASSERT_FALSE(empty.path.empty());
    EXPECT_EQ(std::filesystem::file_size(vq_std::native_path(empty.path)), 0u);
}

TEST_F(dxc_compiler_test, without_the_library_cached_shaders_still_load_and_a_miss_names_the_shader) {
    std::vector<std::uint8_t> cached;
    {
        const dxc_compiler compiler(&cache, false, false);
        cached = compile(compiler, pixel_source, "sky").bytes;
    }
    {
        log_capture log;
        const scoped_missing_library missing;
        const dxc_compiler compiler(&cache, false, false);
        EXPECT_FALSE(compiler.can_compile());
        EXPECT_EQ(log.lines(),
                  (std::vector<std::pair<int, std::string>>{
                      {0, "The dxcompiler library is missing. Shader compilation from source to bytecode is disabled."}}));
        EXPECT_EQ(compile(compiler, pixel_source, "sky").bytes, cached);
        EXPECT_EQ(error_of([&] { compile(compiler, pixel_source, "other"); }),
                  "DXC support is not enabled, but bytecode for shader (name: other, entry: main) was not found from "
                  "the shader cache");
    }
    const dxc_compiler disabled(&cache, false, true);
    EXPECT_EQ(compile(disabled, pixel_source, "sky").bytes, cached);
    EXPECT_NE(error_of([&] { compile(disabled, pixel_source, "other"); }), "");
}

TEST_F(dxc_compiler_test, a_failing_version_query_fails_construction_with_the_call) {
    platform::scoped_faults faults;
    platform::inject_fault("IDxcVersionInfo::GetVersion", E_FAIL);
    const std::string error = error_of([&] { dxc_compiler compiler(&cache, false, false); });
    EXPECT_NE(error.find("compiler_version_info->GetVersion(&version_major, &version_minor)"), std::string::npos)
        << error;
}

}  // namespace
