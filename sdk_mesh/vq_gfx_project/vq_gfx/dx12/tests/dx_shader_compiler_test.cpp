// The Direct3D 12 backend's compile entry: which compiler a profile reaches,
// the DXBC flags and keys, failures and the dump folder.
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/zel/tests/temp_folder.hpp"
#include "platform/d3dcompiler/d3dcompiler.hpp"
#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"

namespace {

using namespace vq_gfx;
using vq_gfx::dx12::dx_shader_compiler;
using vq_shared::testing::error_of;
using vq_std::testing::read_raw;
using vq_std::testing::scoped_loose_files;
using zel::testing::temp_folder;
using profile = hlsl_shader_compilation_profile;

const std::string pixel_source = "float4 main(float4 p : SV_Position) : SV_Target { return p; }\n";
const std::string mesh_source = R"(
struct VertexOut { float4 position : SV_Position; };
[outputtopology("triangle")]
[numthreads(3, 1, 1)]
void main(uint i : SV_GroupIndex, out vertices VertexOut verts[3], out indices uint3 tris[1])
{
    SetMeshOutputCounts(3, 1);
    verts[i].position = float4(i, 0, 0, 1);
    if (i == 0) tris[0] = uint3(0, 1, 2);
}
)";

class mesh_dx_shader_compiler : public ::testing::Test {
protected:
    temp_folder temp;
    scoped_loose_files loose{true};
    platform::scoped_faults faults;
    std::filesystem::path folder = temp.path() / "cache";

    std::string mapping_after(const std::function<void(dx_shader_compiler&)>& compile, bool optimize = true,
                              bool debug_info = false) {
        {
            shader_cache cache(true, false, true, folder);
            dx_shader_compiler compiler(&cache, profile::sm_5_1, u"", false, optimize, debug_info);
            compile(compiler);
        }
        return read_raw(folder / "shader_file_mapping.txt");
    }
};

TEST_F(mesh_dx_shader_compiler, profile_0_takes_the_default_and_shader_model_5_goes_through_d3dcompile2) {
    const std::string mapping = mapping_after([](dx_shader_compiler& compiler) {
        const shader_bytecode code = compiler.compile_shader(pixel_source, "main", shader_type::pixel, "sky",
                                                             compilation_warning_mode::allow, profile::none);
        EXPECT_EQ(code.type, shader_bytecode_type::dxbc);
        EXPECT_FALSE(code.empty());
    });
    EXPECT_EQ(mapping.find("DXBC/"), 0u) << mapping;
    EXPECT_NE(mapping.find("  <->  sky, main, ps_5_1_O3_strict_cm_udt\n"), std::string::npos) << mapping;
}

TEST_F(mesh_dx_shader_compiler, a_profile_8_mesh_shader_reaches_dxc_as_ms_6_5) {
    const std::string mapping = mapping_after([](dx_shader_compiler& compiler) {
        const shader_bytecode code = compiler.compile_shader(mesh_source, "main", shader_type::mesh, "meshlets",
                                                             compilation_warning_mode::allow, profile::sm_6_5);
        EXPECT_EQ(code.type, shader_bytecode_type::dxil);
        EXPECT_FALSE(code.empty());
    });
    // Warnings are errors whatever the mode asked.
    EXPECT_NE(mapping.find("DXIL/"), std::string::npos);
    EXPECT_NE(mapping.find("  <->  meshlets, main, DXC_ms_6_5_Ges_O3_WX\n"), std::string::npos) << mapping;
    platform::win32::clear_debug_output();
}

TEST_F(mesh_dx_shader_compiler, dxbc_flags_and_keys_follow_the_settings) {
    shader_cache cache(false, false, false, folder);
    struct flag_case {
        bool optimize;
        bool debug_info;
        const char* key;
        UINT level;
    };
    const flag_case cases[] = {
        {true, false, "ps_5_0_O3_strict_cm_udt", D3DCOMPILE_OPTIMIZATION_LEVEL3},
        {false, false, "ps_5_0_O0_strict_cm_udt", D3DCOMPILE_OPTIMIZATION_LEVEL0},
        {true, true, "ps_5_0_O3_debug_strict_cm_udt", D3DCOMPILE_OPTIMIZATION_LEVEL3 | D3DCOMPILE_DEBUG},
    };
    for (const auto& c : cases) {
        const dx_shader_compiler compiler(&cache, profile::sm_5_0, u"", false, c.optimize, c.debug_info);
        EXPECT_EQ(compiler.dxbc_key("ps_5_0"), c.key);
        EXPECT_EQ(compiler.dxbc_flags(), c.level | D3DCOMPILE_ENABLE_STRICTNESS | D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR |
                                             D3DCOMPILE_ENABLE_UNBOUNDED_DESCRIPTOR_TABLES |
                                             D3DCOMPILE_WARNINGS_ARE_ERRORS);
    }
}

TEST_F(mesh_dx_shader_compiler, failures_raise_their_texts) {
    shader_cache cache(false, false, false, folder);
    const dx_shader_compiler compiler(&cache, profile::sm_5_0, u"", false, true, false);
    auto compile = [&](const std::string& source, profile p) {
        return compiler.compile_shader(source, "main", shader_type::pixel, "s", compilation_warning_mode::allow, p);
    };
    EXPECT_EQ(error_of([&] { compile(pixel_source, static_cast<profile>(9)); }),
              "Unknown profile for shader compilation!");
    const std::string broken = error_of([&] { compile("float4 main() : SV_Target { return nope; }", profile::none); });
    EXPECT_EQ(broken.find("HLSL shader compilation failed for s: "), 0u) << broken;
    // D3DCompile2 failing without messages: the native-call report on "result".
    platform::inject_fault("D3DCompile2", E_OUTOFMEMORY);
    const std::string failed = error_of([&] { compile(pixel_source, profile::none); });
    EXPECT_NE(failed.find("\nExpression: result\nError: "), std::string::npos) << failed;
    EXPECT_TRUE(failed.ends_with("(0x8007000e)\n")) << failed;
}

TEST_F(mesh_dx_shader_compiler, with_bypass_every_shader_is_compiled_again_and_rewritten) {
    std::filesystem::path blob;
    {
        shader_cache cache(true, false, false, folder);
        const dx_shader_compiler compiler(&cache, profile::sm_5_0, u"", false, true, false);
        compiler.compile_shader(pixel_source, "main", shader_type::pixel, "s", compilation_warning_mode::allow,
                                profile::none);
        blob = cache
                   .paths(shader_bytecode_type::dxbc, "s", "main", "ps_5_0_O3_strict_cm_udt",
                          common_prelude() + profile_line(profile::sm_5_0) + pixel_source)
                   .bytecode;
    }
    ASSERT_TRUE(std::filesystem::exists(blob));
    vq_std::testing::write_file(blob, "stale");
    shader_cache bypassed(true, true, false, folder);
    const dx_shader_compiler compiler(&bypassed, profile::sm_5_0, u"", false, true, false);
    const shader_bytecode fresh = compiler.compile_shader(pixel_source, "main", shader_type::pixel, "s",
                                                          compilation_warning_mode::allow, profile::none);
    EXPECT_NE(std::string(fresh.bytes.begin(), fresh.bytes.end()), "stale");
    EXPECT_EQ(read_raw(blob), std::string(fresh.bytes.begin(), fresh.bytes.end()));
}

// Points the documents folder at a temporary folder for one test.
class scoped_documents_folder {
public:
    explicit scoped_documents_folder(const std::filesystem::path& folder) {
        if (const char* value = std::getenv("XDG_DOCUMENTS_DIR")) saved_ = value;
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
    }
    ~scoped_documents_folder() {
        saved_ ? setenv("XDG_DOCUMENTS_DIR", saved_->c_str(), 1) : unsetenv("XDG_DOCUMENTS_DIR");
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(mesh_dx_shader_compiler, a_dump_folder_under_documents_receives_texts_and_disassemblies) {
    const scoped_documents_folder documents(temp.path() / "documents");
    shader_cache cache(false, false, false, folder);
    const dx_shader_compiler compiler(&cache, profile::sm_5_0, u"shader_dumps", false, true, false);
    for (int i = 0; i < 2; ++i)
        compiler.compile_shader(pixel_source, "main", shader_type::pixel, "sky", compilation_warning_mode::allow,
                                profile::none);
    const auto dumps = temp.path() / "documents" / "shader_dumps";
    for (const char* name : {"sky_0_ps_5_0.hlsl", "sky_1_ps_5_0.hlsl", "sky_1_ps_5_0.asm"})
        EXPECT_TRUE(std::filesystem::exists(dumps / name)) << name;
    EXPECT_EQ(read_raw(dumps / "sky_0_ps_5_0.hlsl"), common_prelude() + profile_line(profile::sm_5_0) + pixel_source);
    EXPECT_FALSE(read_raw(dumps / "sky_0_ps_5_0.asm").empty());
}

}  // namespace
