// Generated define lines and the rounding helpers.
#include "engine/zel/graphics/shader_defines.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zel::graphics {
namespace {

TEST(ShaderDefines, EachHelperWritesOneLineInItsForm) {
    const struct {
        std::string line;
        std::string expected;
    } table[] = {
        {define_integer("TILE_WIDTH", 16), "#define ZEL_TILE_WIDTH 16\n"},
        {define_integer("BIAS", -3), "#define ZEL_BIAS -3\n"},
        {define_string("SAMPLE", "float4(1, 0, 0, 1)"), "#define ZEL_SAMPLE float4(1, 0, 0, 1)\n"},
        {define_dev_flag("WIREFRAME", true), "#define DEV_WIREFRAME 1\n"},
        {define_dev_flag("WIREFRAME", false), "#define DEV_WIREFRAME 0\n"},
        {define_cbv_register("FrameConstants", 2), "#define ZEL_REGISTER_CBV_FrameConstants b2\n"},
        {define_srv_register("Albedo", 0), "#define ZEL_REGISTER_SRV_Albedo t0\n"},
        {define_uav_register("Output", 7), "#define ZEL_REGISTER_UAV_Output u7\n"},
        {define_sampler_register("Linear", 1), "#define ZEL_REGISTER_SAMPLER_Linear s1\n"},
        {define_register_space("Materials", 1), "#define ZEL_REGISTER_SPACE_Materials space1\n"},
        {define_integer("lower_case", 0), "#define ZEL_lower_case 0\n"},
        {cbv_register_name("FrameConstants"), "ZEL_REGISTER_CBV_FrameConstants"},
    };
    for (const auto& row : table) EXPECT_EQ(row.line, row.expected);
}

TEST(ShaderDefines, TiledLightingBlockIsFixed) {
    EXPECT_EQ(tiled_lighting_defines(),
              "#define ZEL_PER_TILE_CULLING_LIGHT_COUNTERS 4\n"
              "#define ZEL_PER_TILE_CULLING_CONSTANTS_ELEMENTS 4\n"
              "#define ZEL_MAX_FRUSTUM_LIGHT_COUNT 255\n"
              "#define ZEL_MAX_OMNI_LIGHT_COUNT 255\n"
              "#define ZEL_MAX_TILE_FRUSTUM_LIGHTS 200\n"
              "#define ZEL_MAX_TILE_OMNI_LIGHTS 200\n"
              "#define ZEL_MAX_TILE_REFLECTION_CAPTURERS 256\n"
              "#define ZEL_OMNI_PER_TILE_ELEMENTS 358\n"
              "#define ZEL_FRUSTUM_PER_TILE_ELEMENTS 404\n"
              "#define ZEL_REFLECTION_PER_TILE_ELEMENTS 260\n");
}

TEST(ShaderDefines, RoundingHelpers) {
    const struct {
        int a, b, expected;
    } divisions[] = {{0, 16, 0}, {1, 16, 1}, {16, 16, 1}, {17, 16, 2}, {1920, 16, 120}, {1080, 16, 68}};
    for (const auto& d : divisions) EXPECT_EQ(divide_round_up(d.a, d.b), d.expected) << d.a << "/" << d.b;

    const struct {
        std::uint64_t a, b, expected;
    } alignments[] = {{0, 64, 0}, {1, 64, 64}, {64, 64, 64}, {65, 64, 128}, {5, 3, 6}, {1ull << 40, 256, 1ull << 40}};
    for (const auto& a : alignments) EXPECT_EQ(align_up(a.a, a.b), a.expected) << a.a << " to " << a.b;
}

}  // namespace
}  // namespace zel::graphics
