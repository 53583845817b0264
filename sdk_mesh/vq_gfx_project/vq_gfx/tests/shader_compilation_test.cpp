// The texts every compilation is built from: profiles, targets, the prelude.
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_compilation.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sdk/vq_shared/tests/error_text.hpp"

namespace {

using namespace vq_gfx;
using vq_shared::testing::error_of;
using profile = hlsl_shader_compilation_profile;

TEST(mesh_shader_compilation, the_prelude_is_677_characters_of_fixed_lines) {
    const std::string& text = common_prelude();
    EXPECT_EQ(text.size(), 677u);
    // One empty line, then twelve lines, each ended by a line feed.
    const std::vector<std::string> lines = {
        "",
        "#ifdef VQ_GFX_HLSL_SPIRV",
        "    #define VQ_GFX_VK_LOCATION(location_var) [[vk::location(location_var)]]",
        "    #define VQ_GFX_VK_BINDING(binding_var, set) [[vk::binding(binding_var, set)]]",
        "    #define VQ_GFX_VK_COUNTER_BINDING(location) [[vk::counter_binding(location)]]",
        "    #define VQ_GFX_ROOT_CONSTANTS(name, structType, reg, sp) [[vk::push_constant]] structType name;",
        "#else",
        "    #define VQ_GFX_VK_LOCATION(location)",
        "    #define VQ_GFX_VK_BINDING(binding, set)",
        "    #define VQ_GFX_VK_COUNTER_BINDING(location)",
        "    #define VQ_GFX_ROOT_CONSTANTS(name, structType, reg, sp) ConstantBuffer<structType> name : "
        "register(b##reg, space##sp);",
        "#endif",
        "    #define NonUniformResourceIndex(i) i",
    };
    std::string expected;
    for (const auto& line : lines) expected += line + "\n";
    EXPECT_EQ(text, expected);
}

TEST(mesh_shader_compilation, profiles_and_types_give_the_target) {
    struct target_case {
        shader_type type;
        profile p;
        const char* target;
    };
    const target_case cases[] = {
        {shader_type::pixel, profile::sm_5_0, "ps_5_0"},
        {shader_type::vertex, profile::sm_5_1, "vs_5_1"},
        {shader_type::hull, profile::sm_6_0, "hs_6_0"},
        {shader_type::domain, profile::sm_6_1, "ds_6_1"},
        {shader_type::geometry, profile::sm_6_2, "gs_6_2"},
        {shader_type::compute, profile::sm_6_3, "cs_6_3"},
        {shader_type::amplification, profile::sm_6_4, "as_6_4"},
        {shader_type::mesh, profile::sm_6_5, "ms_6_5"},
        // A type outside the table has no prefix; the compilers reject it.
        {static_cast<shader_type>(8), profile::sm_6_0, "_6_0"},
    };
    for (const auto& c : cases) EXPECT_EQ(target_text(c.type, c.p), c.target);
    for (const int bad : {0, 9, -1})
        EXPECT_EQ(error_of([&] { target_text(shader_type::pixel, static_cast<profile>(bad)); }),
                  "Unknown profile for shader compilation!")
            << bad;
    EXPECT_EQ(profile_line(profile::sm_6_0), "#define VQ_GFX_SHADER_PROFILE 6_0\n");
    EXPECT_STREQ(bytecode_type_text(shader_bytecode_type::dxbc), "DXBC");
    EXPECT_STREQ(bytecode_type_text(shader_bytecode_type::dxil), "DXIL");
    EXPECT_STREQ(bytecode_type_text(shader_bytecode_type::spirv), "SPIRV");
    EXPECT_STREQ(bytecode_type_text(static_cast<shader_bytecode_type>(3)), "unknown");
}

}  // namespace
