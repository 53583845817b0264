#include <gtest/gtest.h>

#include <string>

#include "sdk/vq_gfx_project/vq_gfx/shader_source_bundle.hpp"

namespace {

using vq_gfx::shader_source_bundle;

shader_source_bundle bundle(std::int32_t mask, const std::string& hlsl, const std::string& glsl,
                            const std::string& msl) {
    // Texts of absent languages are set too: they must be ignored.
    shader_source_bundle b;
    b.languages = mask;
    b.hlsl = hlsl;
    b.glsl = glsl;
    b.msl = msl;
    return b;
}

TEST(shader_source_bundle, combining_keeps_the_languages_both_have) {
    shader_source_bundle target = bundle(1 | 4, "h", "", "m");
    target += bundle(1, "H", "ignored", "ignored");
    EXPECT_EQ(target.languages, 1);
    EXPECT_EQ(target.hlsl, "hH");
    EXPECT_EQ(target.msl, "m");  // kept, but absent now

    shader_source_bundle self = bundle(7, "h", "g", "m");
    self += self;
    EXPECT_EQ(self.hlsl, "h");
    EXPECT_EQ(self.glsl, "g");
    EXPECT_EQ(self.languages, 7);

    const shader_source_bundle sum = bundle(3, "a", "b", "") + bundle(7, "1", "2", "3");
    EXPECT_EQ(sum.languages, 3);
    EXPECT_EQ(sum.hlsl, "a1");
    EXPECT_EQ(sum.glsl, "b2");
}

TEST(shader_source_bundle, text_is_added_to_present_languages_only) {
    const shader_source_bundle prefixed = "x" + bundle(2, "", "y", "");
    EXPECT_EQ(prefixed.languages, 2);
    EXPECT_EQ(prefixed.glsl, "xy");
    EXPECT_EQ(prefixed.hlsl, "");

    const shader_source_bundle suffixed = bundle(5, "h", "g", "m") + std::string(";");
    EXPECT_EQ(suffixed.hlsl, "h;");
    EXPECT_EQ(suffixed.glsl, "g");
    EXPECT_EQ(suffixed.msl, "m;");

    shader_source_bundle set;
    set.set_msl("metal");
    set.set_glsl("gl");
    EXPECT_EQ(set.languages, 6);
    EXPECT_EQ(set.msl, "metal");

    const shader_source_bundle hlsl_only("float4 main();");
    EXPECT_EQ(hlsl_only.languages, 1);
    EXPECT_EQ(hlsl_only.hlsl, "float4 main();");
    EXPECT_EQ(shader_source_bundle().languages, 0);
}

TEST(shader_source_bundle, source_location_names_the_file_function_and_line) {
    const std::string long_folder = "C:/" + std::string(300, 'd') + "/";
    const char* files[] = {"noise_pass", "src/passes/noise_pass", "C:\\src\\\\passes\\noise_pass",
                           "/work/main/src//noise_pass"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        shader_source_bundle b = bundle(1 | 2, "body", "glsl body", "");
        vq_gfx::add_source_location(b, 42, file, "setup");
        EXPECT_EQ(b.hlsl, "body\n// noise_pass::setup::42\n\n");
        EXPECT_EQ(b.languages, 1);  // the comment is HLSL only
    }
    shader_source_bundle b("x");
    vq_gfx::add_source_location(b, 7, (long_folder + "long_named.cpp").c_str(), "f");
    EXPECT_EQ(b.hlsl, "x\n// long_named.cpp::f::7\n\n");

    shader_source_bundle stamped("y");
    VQ_GFX_ADD_SOURCE_LOCATION(stamped);
    EXPECT_EQ(stamped.hlsl.find("y\n// shader_source_bundle_test.cpp::TestBody::"), 0u) << stamped.hlsl;
}

}  // namespace
