// The shader compiler front end: DXBC keys and flags, messages, continuing
// after failures, reflection of real compiled shaders and the files that
// keep it.
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_compiler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/zel/tests/temp_folder.hpp"
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/log_capture.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using profile = hlsl_shader_compilation_profile;
using vq_gfx::testing::log_capture;
using vq_shared::testing::error_of;

const std::string resources_source = R"(
Texture2D<float4> layers[4] : register(t3, space1);
struct particle { float4 position; float size; };
StructuredBuffer<particle> particles : register(t0);
SamplerState linear_clamp : register(s0);
RWTexture2D<float4> output : register(u0);
cbuffer frame : register(b0) { float4x4 view_projection; float4 tint[4]; float2 jitter; };
float4 main(float4 p : SV_Position) : SV_Target {
    float4 c = layers[0].Sample(linear_clamp, p.xy) + layers[1].Sample(linear_clamp, p.xy)
             + layers[2].Sample(linear_clamp, p.xy) + layers[3].Sample(linear_clamp, p.xy);
    output[uint2(p.xy)] = c;
    return c * tint[0] * particles[0].size + mul(view_projection, p) + jitter.x;
}
)";
const std::string broken_source = "float4 main() : SV_Target { return undefined_name; }\n";
const std::string warning_source =
    "#extension GL_unknown_feature : enable\nfloat4 main() : SV_Target { return 1; }\n";

class shader_compiler_test : public ::testing::Test {
protected:
    shader_compiler_test() { vq_std::allow_loose_files = true; }
    ~shader_compiler_test() override { vq_std::allow_loose_files = false; }

    zel::testing::temp_folder temp;
    shader_cache cache{(temp.path() / "cache").string(), true, false, true};

    shader_bytecode compile(const dx_shader_compiler& compiler, const std::string& source, const std::string& name,
                            profile model = profile::sm_5_1) {
        return compiler.compile_shader(source, "main", {}, shader_type::pixel, name, compilation_warning_mode::allow,
                                       model);
    }
};

TEST_F(shader_compiler_test, dxbc_keys_and_flags_name_the_settings) {
    struct row {
        bool optimise;
        bool debug;
        const char* target;
        const char* key;
        std::uint32_t flags;
    };
    const row rows[] = {
        {true, false, "vs_5_0", "vs_5_0_O3_strict_cm_udt", 0x8000u | 0x100810u},
        {false, true, "ps_5_1", "ps_5_1_O0_debug_strict_cm_udt", 0x4000u | 0x1u | 0x100810u},
    };
    for (const auto& r : rows) {
        const dx_shader_compiler compiler(&cache, profile::sm_6_2, L"", r.optimise, r.debug, false, false);
        EXPECT_EQ(compiler.dxbc_key(r.target), r.key);
        EXPECT_EQ(compiler.dxbc_flags(), r.flags);
    }
}

TEST_F(shader_compiler_test, compiles_dxbc_and_dxil_through_the_cache) {
    const dx_shader_compiler compiler(&cache, profile::sm_6_2, L"", true, false, false, false);
    const auto dxbc = compile(compiler, resources_source, "resources");
    ASSERT_GT(dxbc.size(), 0u);
    EXPECT_EQ(dxbc.type, shader_bytecode_type::dxbc);
    EXPECT_NE(dxbc.path.find("\\DXBC\\"), std::string::npos);
    EXPECT_EQ(compile(compiler, resources_source, "resources").path, dxbc.path);

    // Profile 0 takes the default, here shader model 6.2 through DXC.
    const auto dxil = compile(compiler, resources_source, "resources", profile::none);
    EXPECT_EQ(dxil.type, shader_bytecode_type::dxil);
    EXPECT_NE(dxil.path.find("\\DXIL\\"), std::string::npos);

    EXPECT_EQ(error_of([&] { compile(compiler, resources_source, "resources", static_cast<profile>(10)); }),
              "Unknown profile for shader compilation!");
}

TEST_F(shader_compiler_test, dxbc_warnings_are_logged_and_failures_throw_or_give_empty_bytecode) {
    log_capture log;
    const dx_shader_compiler strict(&cache, profile::sm_6_2, L"", true, false, false, false);
    EXPECT_GT(compile(strict, warning_source, "warned", profile::sm_5_0).size(), 0u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, 0);
    EXPECT_TRUE(lines[0].second.starts_with(hlsl_preamble() + "#define VQ_GFX_ENTRY_FUNCTION_main\n"
                                                              "#define VQ_GFX_SHADER_PROFILE 5_0\n"));
    EXPECT_EQ(lines[1], (std::pair<int, std::string>{0, "Shader compilation warnings warned"}));
    EXPECT_EQ(lines[2].first, 0);
    EXPECT_NE(lines[2].second.find("GL_unknown_feature"), std::string::npos);

    const std::string error = error_of([&] { compile(strict, broken_source, "broken"); });
    EXPECT_TRUE(error.starts_with("HLSL shader compilation failed for broken: ")) << error;
    EXPECT_EQ(log.lines().back(), (std::pair<int, std::string>{3, "Shader compilation failed broken"}));

    const dx_shader_compiler lenient(&cache, profile::sm_6_2, L"", true, false, true, false);
    const auto empty = compile(lenient, broken_source, "broken");
    EXPECT_EQ(empty.size(), 0u);
    ASSERT_FALSE(empty.path.empty());
    EXPECT_EQ(std::filesystem::file_size(vq_std::native_path(empty.path)), 0u);
}

TEST_F(shader_compiler_test, reflection_lists_registers_sizes_and_dimensions_in_class_order) {
    const dx_shader_compiler compiler(&cache, profile::sm_6_2, L"", true, false, false, false);
    const auto bytecode = compile(compiler, resources_source, "resources");
    const auto reflection = compiler.reflect_shader(bytecode, "resources", "main");

    std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>> list;
    for (const auto& b : reflection.bindings.bindings)
        list.emplace_back(b.name.text, b.kind, b.space, b.register_index);
    const std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>> expected = {
        {"frame", 0, 0, 0},     {"linear_clamp", 5, 0, 0}, {"particles", 1, 0, 0}, {"layers", 1, 1, 3},
        {"layers", 1, 1, 4},    {"layers", 1, 1, 5},       {"layers", 1, 1, 6},    {"output", 2, 0, 0},
    };
    EXPECT_EQ(list, expected);
    for (std::uint32_t e = 0; e < 4; ++e)
        EXPECT_EQ(reflection.bindings.texture_dimensions.at({vq_std::hashed_name("layers"), e}), 2u);
    // 64 + 64 + 8 bytes used: the buffer ends at byte 136 (the native size is 144).
    EXPECT_EQ(reflection.bindings.buffers.at({vq_std::hashed_name("frame"), 0}),
              (dx_buffer_description{11, 1, 136, 256, 256}));
    EXPECT_EQ(reflection.bindings.buffers.at({vq_std::hashed_name("particles"), 0}),
              (dx_buffer_description{9, 2, 20, 20, 1}));
}

TEST_F(shader_compiler_test, reflection_is_kept_beside_the_entry_and_read_back_whole) {
    const dx_shader_compiler compiler(&cache, profile::sm_6_2, L"", true, false, false, false);
    const auto bytecode = compile(compiler, resources_source, "resources");
    const auto file = vq_std::native_path(bytecode.path + ".reflection");

    // Threads reflecting the same shader at once: whoever reads finds a
    // whole file, whoever writes replaces it whole.
    std::vector<std::thread> threads;
    std::vector<std::string> errors(8);
    for (std::size_t t = 0; t < errors.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                errors[t] = error_of([&] {
                    if (compiler.reflect_shader(bytecode, "resources", "main").bindings.bindings.size() != 8)
                        throw std::runtime_error("wrong reflection");
                });
                if (!errors[t].empty()) return;
                if (t == 0) {
                    // Entries change only under the cache's lock.
                    const auto lock = cache.exclusive_lock();
                    std::error_code ignored;
                    std::filesystem::remove(file, ignored);
                }
            }
        });
    for (auto& thread : threads) thread.join();
    for (const auto& error : errors) EXPECT_EQ(error, "");

    compiler.reflect_shader(bytecode, "resources", "main");
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size - 3);
    EXPECT_EQ(error_of([&] { compiler.reflect_shader(bytecode, "resources", "main"); }), "EOF reached");
    EXPECT_EQ(std::filesystem::file_size(file), size - 3) << "the damaged file is left as it is";

    // Without a cache path nothing is written.
    shader_cache off((temp.path() / "off").string(), false, false, false);
    const dx_shader_compiler uncached(&off, profile::sm_6_2, L"", true, false, false, false);
    const auto loose = compile(uncached, resources_source, "resources");
    EXPECT_TRUE(loose.path.empty());
    EXPECT_EQ(uncached.reflect_shader(loose, "resources", "main").bindings.bindings.size(), 8u);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "off"));
}

}  // namespace

namespace {

const std::string library_source = R"(
RaytracingAccelerationStructure scene : register(t0);
Texture2D<float4> shared_texture : register(t2, space1);
RWTexture2D<float4> output : register(u0);
struct payload { float4 color; };
[shader("raygeneration")] void generate() {
    payload p; p.color = shared_texture.Load(int3(0, 0, 0));
    output[DispatchRaysIndex().xy] = p.color;
}
[shader("miss")] void missed(inout payload p) { p.color = shared_texture.Load(int3(1, 0, 0)); }
[shader("closesthit")] void hit(inout payload p, in BuiltInTriangleIntersectionAttributes a) { p.color = 1; }
)";

TEST_F(shader_compiler_test, library_reflection_lists_each_function_s_resources_and_is_cached) {
    const dx_shader_compiler compiler(&cache, profile::sm_6_2, L"", true, false, false, false);
    const auto bytecode = compiler.compile_shader(library_source, "", {}, shader_type::library, "library",
                                                  compilation_warning_mode::allow, profile::sm_6_3);
    ASSERT_EQ(bytecode.type, shader_bytecode_type::dxil);
    using row = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;
    const auto list_of = [](const dx_shader_reflection& reflection) {
        std::vector<row> list;
        for (const auto& b : reflection.bindings.bindings)
            list.emplace_back(b.name.text, b.kind, b.space, b.register_index);
        return list;
    };
    // The texture both the ray generation and the miss function read is
    // listed once for each; the hit function names nothing.
    const std::vector<row> expected = {{"shared_texture", 1, 1, 2}, {"shared_texture", 1, 1, 2}, {"output", 2, 0, 0}};
    const auto reflection = compiler.reflect_library(bytecode, "library", "");
    EXPECT_EQ(list_of(reflection), expected);
    EXPECT_EQ(reflection.bindings.texture_dimensions.at({vq_std::hashed_name("shared_texture"), 0}), 2u);
    EXPECT_EQ(reflection.summary.per_kind[1], 2u);

    // Kept beside the entry: read back whole, also without a compiler library.
    ASSERT_TRUE(vq_std::file_exists(bytecode.path + ".reflection"));
    EXPECT_EQ(list_of(compiler.reflect_library(bytecode, "library", "")), expected);

    // Legacy bytecode holds no library, and a compiled shader is no library.
    const auto dxbc = compile(compiler, resources_source, "resources_dxbc");
    EXPECT_EQ(error_of([&] { (void)reflection::reflect_hlsl_library(dxbc, nullptr); }),
              "Only DXIL bytecode holds a shader library");
    const auto shader = compile(compiler, resources_source, "resources_dxil", profile::sm_6_2);
    EXPECT_NE(error_of([&] { (void)compiler.reflect_library(shader, "resources_dxil", "main"); }), "");
    EXPECT_FALSE(vq_std::file_exists(shader.path + ".reflection"));
}

}  // namespace
