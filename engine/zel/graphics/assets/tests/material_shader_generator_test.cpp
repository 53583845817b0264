// Generated material pixel shaders: which functions a key selects, how the
// chosen functions' declarations merge, the defines in front, the entry
// function, the variant names, and the texts of three keys against stored
// goldens.
#include "engine/zel/graphics/assets/material_shader_generator.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/material_defines.hpp"
#include "engine/zel/graphics/assets/tests/content_folder.hpp"
#include "engine/zel/graphics/assets/tests/material_test_support.hpp"
#include "engine/zel/graphics/shader_defines.hpp"
#include "engine/zel/graphics/shader_fragment.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace zel::graphics::assets {
namespace {

using rendering::rendering_shader_type;
using testing::loader_fixture;
using testing::tagged_medium;

std::vector<std::string> names_of(const std::vector<shader_variable>& list) {
    std::vector<std::string> names;
    for (const shader_variable& v : list) names.push_back(v.name);
    return names;
}

std::vector<std::string> declarations_of(const std::vector<shader_variable>& list) {
    std::vector<std::string> out;
    for (const shader_variable& v : list) out.push_back(v.declaration);
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------
// Selection

TEST(MaterialShaderSelection, EachSlotFollowsItsRules) {
    using P = rendering_shader_type;
    struct row {
        const char* what;
        material_shader_key key;
        P pass;
        material_function_selection expected;
    };
    const auto key = [](auto&& change) {
        material_shader_key k;
        change(k);
        return k;
    };
    const row rows[] = {
        {"plain opaque", key([](auto&) {}), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "SurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity", "NoPOM",
          "NoVisibilityFunction"}},
        {"every switch of an opaque G-buffer key",
         key([](auto& k) {
             k.uv_animation = 1;
             k.alpha_test = 1;
             k.luminance = 1;
             k.light_map = true;
             k.velocity = true;
             k.pom = true;
             k.visibility_function = true;
         }),
         P::gbuf,
         {"UVAnimation", "AlphaTest", "SurfaceShading", "Luminance", "LightMap", "Velocity", "POM",
          "VisibilityFunction"}},
        {"multisampled alpha test", key([](auto& k) { k.alpha_test = 1, k.sample_count = 4; }), P::gbuf,
         {"NoUVAnimation", "AlphaTestMS", "SurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity", "NoPOM",
          "NoVisibilityFunction"}},
        {"multisampled without alpha test", key([](auto& k) { k.sample_count = 2; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTestMS", "SurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity", "NoPOM",
          "NoVisibilityFunction"}},
        // Depth surfaces win over transparency and glass.
        {"depth surface, glass", key([](auto& k) { k.surface = 0, k.transparency = 2; }), P::ab,
         {"NoUVAnimation", "NoAlphaTest", "DepthSurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity",
          "NoPOM", "NoVisibilityFunction"}},
        {"ssr depth surface, transparent", key([](auto& k) { k.surface = 3, k.transparency = 1; }), P::oit,
         {"NoUVAnimation", "NoAlphaTest", "DepthSurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity",
          "NoPOM", "NoVisibilityFunction"}},
        {"probe illumination", key([](auto& k) { k.surface = 2; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "ProbeIlluminationSurfaceShading", "NoLuminance", "NoLightMap",
          "NullVelocity", "NoPOM", "NoVisibilityFunction"}},
        // Planets come before glass; a planet's luminance is its own.
        {"planet glass", key([](auto& k) { k.surface = 4, k.transparency = 2, k.luminance = 3; }), P::ab,
         {"NoUVAnimation", "NoAlphaTest", "PlanetSurfaceShading", "PlanetLuminance", "NoLightMap", "NullVelocity",
          "NoPOM", "NoVisibilityFunction"}},
        // Glass per pass, the G-buffer included; glass before blending.
        {"glass ab", key([](auto& k) { k.transparency = 2, k.texture_features = 2; }), P::ab,
         {"NoUVAnimation", "NoAlphaTest", "GlassSurfaceShadingABuffer", "NoLuminance", "NoLightMap", "NullVelocity",
          "NoPOM", "NoVisibilityFunction"}},
        {"glass abt", key([](auto& k) { k.transparency = 2; }), P::abt,
         {"NoUVAnimation", "NoAlphaTest", "GlassSurfaceShadingABufferTraditional", "NoLuminance", "NoLightMap",
          "NullVelocity", "NoPOM", "NoVisibilityFunction"}},
        {"glass gbuf", key([](auto& k) { k.transparency = 2; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "GlassSurfaceShadingOITBlend", "NoLuminance", "NoLightMap",
          "NullVelocity", "NoPOM", "NoVisibilityFunction"}},
        {"glass forw", key([](auto& k) { k.transparency = 2; }), P::forw,
         {"NoUVAnimation", "NoAlphaTest", "GlassSurfaceShadingOITBlend", "NoLuminance", "NoLightMap",
          "NullVelocity", "NoPOM", "NoVisibilityFunction"}},
        {"blending with luminance", key([](auto& k) { k.texture_features = 2 | 16, k.luminance = 1; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "TextureBlendingSurfaceShading", "TextureBlendingLuminance",
          "NoLightMap", "NullVelocity", "NoPOM", "NoVisibilityFunction"}},
        {"rgba with extra uvs", key([](auto& k) { k.texture_features = 16; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "RgbaBlendSurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity",
          "NoPOM", "NoVisibilityFunction"}},
        {"rgba without extra uvs", key([](auto& k) { k.texture_features = 8, k.luminance = 2; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "SurfaceShading", "PortalLuminance", "NoLightMap", "NullVelocity",
          "NoPOM", "NoVisibilityFunction"}},
        {"unknown luminance", key([](auto& k) { k.luminance = 7; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "SurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity", "NoPOM",
          "NoVisibilityFunction"}},
        // Reflective shadow maps and transparent keys never take the light map.
        {"light map in rsm", key([](auto& k) { k.light_map = true; }), P::rsm,
         {"NoUVAnimation", "NoAlphaTest", "SurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity", "NoPOM",
          "NoVisibilityFunction"}},
        {"light map on a transparent key", key([](auto& k) { k.light_map = true, k.transparency = 1; }), P::gbuf,
         {"NoUVAnimation", "NoAlphaTest", "SurfaceShading", "NoLuminance", "NoLightMap", "NullVelocity", "NoPOM",
          "NoVisibilityFunction"}},
        {"light map on glass", key([](auto& k) { k.light_map = true, k.transparency = 2; }), P::oit,
         {"NoUVAnimation", "NoAlphaTest", "GlassSurfaceShadingOITBlend", "NoLuminance", "NoLightMap",
          "NullVelocity", "NoPOM", "NoVisibilityFunction"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const material_function_selection s = select_material_functions(r.key, r.pass);
        EXPECT_EQ(s.uv_animation, r.expected.uv_animation);
        EXPECT_EQ(s.alpha_test, r.expected.alpha_test);
        EXPECT_EQ(s.surface_shading, r.expected.surface_shading);
        EXPECT_EQ(s.luminance, r.expected.luminance);
        EXPECT_EQ(s.light_map, r.expected.light_map);
        EXPECT_EQ(s.velocity, r.expected.velocity);
        EXPECT_EQ(s.pom, r.expected.pom);
        EXPECT_EQ(s.visibility_function, r.expected.visibility_function);
    }
}

// Surface 0 and 3 select depth shading whatever the transparency, in every
// pass.
TEST(MaterialShaderSelection, DepthSurfacesIgnoreTransparency) {
    using P = rendering_shader_type;
    for (const int surface : {0, 3})
        for (const int transparency : {0, 1, 2})
            for (const P pass : {P::depth, P::gbuf, P::oit, P::forw, P::vf, P::ab, P::abt, P::rsm}) {
                material_shader_key key;
                key.surface = surface;
                key.transparency = transparency;
                EXPECT_EQ(select_material_functions(key, pass).surface_shading, "DepthSurfaceShading")
                    << surface << " " << transparency << " " << static_cast<int>(pass);
            }
}

// ---------------------------------------------------------------------------
// Variant names

TEST(MaterialShaderKey, VariantNames) {
    const tagged_medium brasket("medium");
    const tagged_medium empty("emed");
    struct row {
        const char* expected;
        material_shader_key key;
    };
    const auto key = [](auto&& change) {
        material_shader_key k;
        k.texture_features = 1;
        change(k);
        return k;
    };
    const row rows[] = {
        {"", key([](auto&) {})},
        {"_nocull_atest_lm_mv", key([](auto& k) { k.double_sided = 1, k.alpha_test = 1, k.light_map = true,
                                                  k.velocity = true; })},
        {"_notex", key([](auto& k) { k.texture_features = 0; })},
        {"_depth", key([](auto& k) { k.surface = 0; })},
        {"_probeill", key([](auto& k) { k.surface = 2; })},
        {"_ssrdepth", key([](auto& k) { k.surface = 3; })},
        {"_planet", key([](auto& k) { k.surface = 4, k.luminance = 3; })},
        {"_rsm", key([](auto& k) { k.surface = 5; })},
        {"_premulta_lum", key([](auto& k) { k.transparency = 1, k.luminance = 1; })},
        {"_glass_portal", key([](auto& k) { k.transparency = 2, k.luminance = 2; })},
        {"_blending_detail_rgbablend_rgbablendx",
         key([](auto& k) { k.texture_features = 1 | 2 | 4 | 8 | 16; })},
        {"_rgbablendx_uvanim_lastch_ab_extrauvs_rgba3",
         key([](auto& k) { k.texture_features = 16, k.uv_animation = 1, k.blend_mode = 1, k.abuffer_mode = 1,
                           k.extra_uvs = true, k.channel_count = 3; })},
        {"_allch_abt", key([](auto& k) { k.blend_mode = 2, k.abuffer_mode = 2; })},
        {"_medium_msaa4", key([&](auto& k) { k.medium = &brasket, k.sample_count = 4; })},
        {"_emed", key([&](auto& k) { k.medium = &empty; })},
        {"_forward_lm_mv_pom_vf", key([](auto& k) { k.forward = k.light_map = k.velocity = k.pom =
                                                        k.visibility_function = true; })},
    };
    for (const row& r : rows) EXPECT_EQ(r.key.variant_name(), r.expected);
}

// ---------------------------------------------------------------------------
// Register defines

TEST(MaterialDefines, TheGBufferPassHasItsOwnBlock) {
    const std::string gbuffer = gbuffer_material_defines();
    const std::string other = material_defines();
    EXPECT_EQ(gbuffer.rfind("#define ZEL_REGISTER_SRV_MATERIAL_DIFFUSE t0\n", 0), 0u);
    EXPECT_EQ(other.rfind("#define ZEL_REGISTER_SRV_MATERIAL_DIFFUSE t0\n", 0), 0u);
    EXPECT_TRUE(contains(gbuffer, "#define ZEL_REGISTER_SRV_MATERIAL_POM_CONSERVATIVE_HEIGHT t5\n"));
    EXPECT_FALSE(contains(other, "MATERIAL_POM_CONSERVATIVE_HEIGHT"));
    for (const char* forward_only : {"ILLUMINATION_SHADOW_TEXTURES", "GLOBAL_ILLUMINATION", "CLUSTERING",
                                     "ZEL_USE_CONSTANT_BUFFER_FOR_FRUSTUM_LIGHT_DATA"}) {
        EXPECT_FALSE(contains(gbuffer, forward_only)) << forward_only;
        EXPECT_TRUE(contains(other, forward_only)) << forward_only;
    }
    EXPECT_TRUE(contains(gbuffer,
                         "#define ZEL_REGISTER_CBV_VIEW b1\n#define ZEL_REGISTER_CBV_GLOBAL b0\n"
                         "#define ZEL_REGISTER_CBV_MEDIUM b5\n#define ZEL_REGISTER_CBV_MATERIAL b2\n"
                         "#define ZEL_REGISTER_CBV_TESSELLATION b4\n#define ZEL_REGISTER_CBV_TRANSFORMER b3\n"));
    EXPECT_TRUE(contains(other, "#define ZEL_REGISTER_SPACE_ILLUMINATION space1\n" + tiled_lighting_defines() +
                                    "#define ZEL_REGISTER_SPACE_REFLECTION space2\n"));
    const std::string ending = "#define ZEL_REGISTER_SRV_ABUFFER_OIT_ILLUMINATION t2\n" + tiled_lighting_defines();
    EXPECT_EQ(gbuffer.substr(gbuffer.size() - ending.size()), ending);
    EXPECT_TRUE(other.ends_with(
        "#define ZEL_USE_CONSTANT_BUFFER_FOR_FRUSTUM_LIGHT_DATA 1\n#define ZEL_SHADOW_DEPTH_TEXTURE_COUNT 3\n"));
}

// ---------------------------------------------------------------------------
// A crafted document

// Slots declare inputs, outputs and constants with overlapping names; the
// features replace some of them.
constexpr const char* test_document = R"(<?xml version="1.0"?>
<Root>
  <HlslFunctions>
    <HlslFunction>
      <Name>MaterialConstants</Name>
      <ShaderPath>shaders/test/never.hlsl</ShaderPath>
      <HlslConstants>
        <HlslConstant>float4 Tint;</HlslConstant>
        <HlslConstant>float Weights[3]</HlslConstant>
        <HlslConstant>float Tint;</HlslConstant>
      </HlslConstants>
    </HlslFunction>
    <HlslFunction>
      <Name>NoUVAnimation</Name>
      <Definitions><Define>UV_SLOT 1</Define><Define>UV_AGAIN 2</Define></Definitions>
      <ShaderPath>shaders/test/uv.hlsl</ShaderPath>
      <Inputs>
        <Input>float2 TexCoord : TEXCOORD0;</Input>
        <Input>float3 Normal : NORMAL</Input>
        <Input>float2 TexCoord : TEXCOORD5;</Input>
      </Inputs>
      <HlslConstants><HlslConstant>float Ignored;</HlslConstant></HlslConstants>
    </HlslFunction>
    <HlslFunction>
      <Name>NoAlphaTest</Name>
      <ShaderPaths>
        <ShaderPath>shaders/test/alpha_a</ShaderPath>
        <ShaderPath>shaders/test/alpha_b.hlsl</ShaderPath>
      </ShaderPaths>
      <ShaderPath>shaders/test/not_read.hlsl</ShaderPath>
      <Inputs>
        <Input>float4 TexCoord : TEXCOORD7;</Input>
        <Input>float4 Colour : COLOR;</Input>
        <Input>uint Coverage : SV_Coverage;</Input>
      </Inputs>
      <Outputs><Output>float4 Target : SV_Target</Output></Outputs>
    </HlslFunction>
    <HlslFunction>
      <Name>SurfaceShading</Name>
      <ShaderPath></ShaderPath>
      <Outputs>
        <Output>float Target : SV_Target4</Output>
        <Output>float Depth : SV_Depth</Output>
      </Outputs>
    </HlslFunction>
    <HlslFunction>
      <Name>SurfaceShading</Name>
      <ShaderPath>shaders/test/second_surface.hlsl</ShaderPath>
    </HlslFunction>
    <HlslFunctionFeature>
      <Name>DoubleSided</Name>
      <Definitions><Define>DOUBLE_SIDED</Define></Definitions>
      <Inputs>
        <Input>float3 Colour : TEXCOORD9;</Input>
        <Input>bool Face : SV_IsFrontFace;</Input>
        <Input>float2 Extra : TEXCOORD8;</Input>
      </Inputs>
      <Outputs><Output>float4 Target : SV_Target2</Output></Outputs>
    </HlslFunctionFeature>
    <HlslFunctionFeature>
      <Name>RgbaBlend</Name>
      <Definitions><Define>RGBA</Define></Definitions>
    </HlslFunctionFeature>
    <HlslEntryFunction>
      <InputStruct>In</InputStruct>
      <OutputStruct>Out</OutputStruct>
      <EmbedHlsl>    output.Target = 0;</EmbedHlsl>
    </HlslEntryFunction>
  </HlslFunctions>
</Root>
)";

class CraftedDocument : public ::testing::Test, protected loader_fixture {
protected:
    CraftedDocument() {
        document = content.write("shaders/test/test_materials.xml", test_document);
        content.write("shaders/test/uv.hlsl", "// uv\n");
        content.write("shaders/test/alpha_a.hlsl", "// alpha a\n");
        content.write("shaders/test/alpha_b.hlsl", "// alpha b\n");
        content.write("shaders/test/never.hlsl", "// never\n");
    }

    std::shared_ptr<rendering::material_shader> make(const material_shader_key& key,
                                                     rendering_shader_type pass = rendering_shader_type::gbuf) {
        return make_material_shader(document, key, pass, loader, symbols, 8);
    }

    std::filesystem::path document;
};

TEST_F(CraftedDocument, TheEarlierSlotWinsAndAFeatureReplacesInPlace) {
    material_shader_key key;
    const auto plain = make(key);
    EXPECT_EQ(names_of(plain->interface.inputs), (std::vector<std::string>{"TexCoord", "Normal", "Colour"}));
    EXPECT_EQ(declarations_of(plain->interface.inputs),
              (std::vector<std::string>{"float2 TexCoord : TEXCOORD0", "float3 Normal : NORMAL0",
                                        "float4 Colour : COLOR0"}));
    EXPECT_EQ(names_of(plain->interface.extra_inputs), (std::vector<std::string>{"Position", "Coverage"}));
    // The earlier slot's Target stays; the later slot adds Depth.
    EXPECT_EQ(declarations_of(plain->interface.outputs),
              (std::vector<std::string>{"float4 Target : SV_Target0", "float Depth : SV_Depth0"}));

    key.double_sided = 1;
    const auto sided = make(key);
    EXPECT_EQ(declarations_of(sided->interface.inputs),
              (std::vector<std::string>{"float2 TexCoord : TEXCOORD0", "float3 Normal : NORMAL0",
                                        "float3 Colour : TEXCOORD9", "float2 Extra : TEXCOORD8"}));
    EXPECT_EQ(names_of(sided->interface.extra_inputs), (std::vector<std::string>{"Position", "Coverage", "Face"}));
    EXPECT_EQ(declarations_of(sided->interface.outputs),
              (std::vector<std::string>{"float4 Target : SV_Target2", "float Depth : SV_Depth0"}));
    // The struct: Position, the ordinary inputs, the other system values.
    EXPECT_TRUE(contains(sided->interface.code,
                         "struct In\n{\n    float4 Position : SV_Position0;\n    float2 TexCoord : TEXCOORD0;\n"
                         "    float3 Normal : NORMAL0;\n    float3 Colour : TEXCOORD9;\n"
                         "    float2 Extra : TEXCOORD8;\n    uint Coverage : SV_Coverage0;\n"
                         "    bool Face : SV_IsFrontFace0;\n};\n\n"
                         "struct Out\n{\n    float4 Target : SV_Target2;\n    float Depth : SV_Depth0;\n};\n\n"));
}

TEST_F(CraftedDocument, TextIsAssembledInOrder) {
    material_shader_key key;
    key.double_sided = 1;
    key.texture_features = 8;
    key.channel_count = 2;
    key.blend_mode = 2;
    key.light_map = true;
    key.transparency = 1;
    key.sample_count = 2;
    const auto shader = make(key, rendering_shader_type::forw);
    const std::string expected =
        material_defines() + "#define ZEL_MAX_REFLECTION_CAPTURER_COUNT 8\n" + "#define DOUBLE_SIDED\n" +
        "#define RGBA\n#define ZEL_RGBA_BLEND_CHANNEL_COUNT 2\n\n#define ZEL_RGBA_BLEND_LERP_NORMALS_COUNT 0\n\n" +
        "#define ZEL_PACK_LIGHTMAP_BIT_TO_NORMAL 1\n#define ZEL_SAMPLE_COUNT 2\n\n" +
        "struct In\n{\n    float4 Position : SV_Position0;\n    float2 TexCoord : TEXCOORD0;\n"
        "    float3 Normal : NORMAL0;\n    float3 Colour : TEXCOORD9;\n    float2 Extra : TEXCOORD8;\n"
        "    bool Face : SV_IsFrontFace0;\n};\n\n" +
        "struct Out\n{\n    float4 Target : SV_Target2;\n    float Depth : SV_Depth0;\n};\n\n" +
        "cbuffer MaterialConstants : register(ZEL_REGISTER_CBV_MATERIAL)\n{\n    float4 Tint;\n"
        "    float Weights[3];\n};\n\n" +
        "#define UV_SLOT 1\n#define UV_AGAIN 2\n// uv\n" +  // slot a; multisampled: no alpha functions
        "[earlydepthstencil]\nvoid PS(In input, out Out output)\n{\n    output.Target = 0;\n}\n\n";
    EXPECT_EQ(shader->interface.code, expected);
    EXPECT_TRUE(shader->interface.code.ends_with("}\n\n"));
    EXPECT_EQ(shader->pass, rendering_shader_type::forw);
    EXPECT_EQ(shader->sample_count, 2);
    EXPECT_EQ(shader->name, "_nocull_premulta_rgbablend_allch_rgba2_msaa2_lm");
    EXPECT_EQ(shader->source_hash, static_cast<std::int32_t>(material_code_hash(expected)));
    EXPECT_EQ(names_of(shader->constants.members), (std::vector<std::string>{"Tint", "Weights"}));
}

TEST_F(CraftedDocument, ShaderPathsAndDuplicateElements) {
    const auto shader = make(material_shader_key{});
    // Every path under ShaderPaths, the direct one ignored beside them; of two
    // SurfaceShading elements the first, whose empty path loads nothing.
    EXPECT_TRUE(contains(shader->interface.code, "// uv\n// alpha a\n// alpha b\n\nvoid PS("));
    EXPECT_FALSE(contains(shader->interface.code, "second"));
    // MaterialConstants' own source is never read.
    EXPECT_FALSE(contains(shader->interface.code, "never"));
}

TEST_F(CraftedDocument, LerpNormalsFollowTheBlendMode) {
    const struct {
        int channels;
        int blend_mode;
        int features;
        const char* lerp;
        bool extra_uvs;
    } rows[] = {
        {4, 1, 8, "3", false}, {4, 2, 8, "0", false}, {4, 0, 16, "4", true}, {2, 5, 8 | 16, "2", true}, {0, 1, 8, "-1", false},
    };
    for (const auto& r : rows) {
        material_shader_key key;
        key.texture_features = r.features;
        key.channel_count = r.channels;
        key.blend_mode = r.blend_mode;
        const std::string text = make(key)->interface.code;
        EXPECT_TRUE(contains(text, "#define ZEL_RGBA_BLEND_CHANNEL_COUNT " + std::to_string(r.channels) + "\n\n"));
        EXPECT_TRUE(contains(text, std::string("#define ZEL_RGBA_BLEND_LERP_NORMALS_COUNT ") + r.lerp + "\n\n"))
            << r.channels << " " << r.blend_mode;
        EXPECT_EQ(contains(text, "#define ZEL_RGBA_BLEND_EXTRA_UVS\n\n"), r.extra_uvs);
    }
    // Without an RGBA bit no RGBA define at all.
    material_shader_key key;
    key.channel_count = 4;
    EXPECT_FALSE(contains(make(key)->interface.code, "ZEL_RGBA_BLEND"));
}

TEST_F(CraftedDocument, EntryFunctionForms) {
    // Outputs as a parameter, or a local when the struct has no members.
    content.write("shaders/test/bare.xml",
                  "<R><HlslFunctions><HlslFunction><Name>NoUVAnimation</Name></HlslFunction>"
                  "<HlslEntryFunction><InputStruct>I</InputStruct><OutputStruct>O</OutputStruct>"
                  "<EmbedHlsl>    body;</EmbedHlsl></HlslEntryFunction></HlslFunctions></R>");
    material_shader_key key;
    key.visibility_function = true;
    const auto bare = make_material_shader(content.root() / "shaders/test/bare.xml", key, rendering_shader_type::vf,
                                           loader, symbols, 1);
    EXPECT_TRUE(bare->interface.code.ends_with("struct O\n{\n};\n\n[earlydepthstencil]\nvoid PS(I input)\n{\n"
                                               "    O output;\n    body;\n}\n\n"));
    // Without MaterialConstants' constants no constant buffer is printed.
    EXPECT_FALSE(contains(bare->interface.code, "cbuffer"));
    EXPECT_TRUE(bare->constants.members.empty());
    EXPECT_EQ(bare->constants.name, "MaterialConstants : register(ZEL_REGISTER_CBV_MATERIAL)");

    const auto opaque = make(material_shader_key{});
    EXPECT_TRUE(opaque->interface.code.ends_with("\nvoid PS(In input, out Out output)\n{\n    output.Target = 0;\n}\n\n"));
    EXPECT_FALSE(contains(opaque->interface.code, "[earlydepthstencil]"));
}

TEST_F(CraftedDocument, ADocumentThatDoesNotParseSaysWhereAndWhy) {
    const auto broken = content.write("shaders/test/broken.xml", "<Root>\n  <HlslFunctions>\n  </Hlsl>\n</Root>\n");
    const std::string message = zel::testing::error_message(
        [&] { make_material_shader(broken, material_shader_key{}, rendering_shader_type::gbuf, loader, symbols, 8); });
    EXPECT_TRUE(contains(message, broken.string())) << message;
    EXPECT_TRUE(contains(message, "Start-end tags mismatch")) << message;
    EXPECT_TRUE(contains(message, "at offset 29")) << message;

    const auto empty = content.write("shaders/test/empty.xml", "");
    EXPECT_TRUE(contains(zel::testing::error_message([&] {
                             make_material_shader(empty, material_shader_key{}, rendering_shader_type::gbuf, loader,
                                                  symbols, 8);
                         }),
                         "could not be parsed"));
    // A missing document is the file stream's error.
    EXPECT_THROW(make_material_shader(content.root() / "missing.xml", material_shader_key{},
                                      rendering_shader_type::gbuf, loader, symbols, 8),
                 zel::native_file_error);
}

TEST_F(CraftedDocument, FailuresOfDeclarationsAndFilesPropagate) {
    content.write("shaders/test/bad_decl.xml",
                  "<R><HlslFunctions><HlslFunction><Name>NoUVAnimation</Name>"
                  "<Inputs><Input>float2 A : TEX1X</Input></Inputs></HlslFunction></HlslFunctions></R>");
    EXPECT_ANY_THROW(make_material_shader(content.root() / "shaders/test/bad_decl.xml", material_shader_key{},
                                          rendering_shader_type::gbuf, loader, symbols, 8));
    content.write("shaders/test/bad_file.xml",
                  "<R><HlslFunctions><HlslFunction><Name>NoUVAnimation</Name>"
                  "<ShaderPath>shaders/test/absent.hlsl</ShaderPath></HlslFunction></HlslFunctions></R>");
    EXPECT_ANY_THROW(make_material_shader(content.root() / "shaders/test/bad_file.xml", material_shader_key{},
                                          rendering_shader_type::gbuf, loader, symbols, 8));
}

// The text hash wraps in 32 bits: long texts overflow a signed product.
TEST(MaterialShaderHash, WrapsAroundWithoutOverflow) {
    const std::string text(4096, '\xF7');  // negative as a signed byte
    std::uint64_t expected = 0;
    for (const char c : text) expected = (expected * 101 + static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                                               static_cast<signed char>(c)))) & 0xFFFFFFFFu;
    EXPECT_EQ(material_code_hash(text), static_cast<std::uint32_t>(expected));
}

// ---------------------------------------------------------------------------
// The project's documents against stored texts

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProjectDocuments : public ::testing::Test {
protected:
    symbol_table symbols;
    asset_loader loader{symbols, testing::project_content().string(), nullptr};

    // Compares with the stored text; ZEL_UPDATE_GOLDENS=1 rewrites it.
    void expect_golden(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(PROJECT_SOURCE_DIR) / "engine/zel/graphics/assets/tests/data" / name;
        if (const char* update = std::getenv("ZEL_UPDATE_GOLDENS"); update && std::string(update) == "1")
            std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(text, read_file(path)) << name;
    }
};

TEST_F(ProjectDocuments, GoldenTexts) {
    material_shader_key gbuffer;
    gbuffer.texture_features = 1;
    gbuffer.double_sided = 1;
    gbuffer.alpha_test = 1;
    gbuffer.light_map = true;
    gbuffer.velocity = true;
    const auto g = make_material_shader(testing::materials_document(), gbuffer, rendering_shader_type::gbuf, loader,
                                        symbols, 8);
    EXPECT_EQ(g->name, "_nocull_atest_lm_mv");
    expect_golden("gbuf_nocull_atest_lm_mv.hlsl", g->interface.code);

    material_shader_key glass;
    glass.texture_features = 1;
    glass.transparency = 2;
    glass.luminance = 1;
    glass.abuffer_mode = 1;
    const auto a = make_material_shader(testing::materials_document(), glass, rendering_shader_type::ab, loader,
                                        symbols, 8);
    EXPECT_EQ(a->name, "_glass_lum_ab");
    expect_golden("ab_glass_lum_ab.hlsl", a->interface.code);

    const tagged_medium medium("medium");
    material_shader_key forward;
    forward.texture_features = 8;
    forward.channel_count = 4;
    forward.blend_mode = 1;
    forward.forward = true;
    forward.medium = &medium;
    const auto f = make_material_shader(testing::forward_materials_document(), forward, rendering_shader_type::forw,
                                        loader, symbols, 8);
    EXPECT_EQ(f->name, "_rgbablend_lastch_rgba4_medium_forward");
    EXPECT_TRUE(contains(f->interface.code, "#define ZEL_RGBA_BLEND_LERP_NORMALS_COUNT 3\n\n"));
    expect_golden("forw_rgbablend_lastch_rgba4_medium_forward.hlsl", f->interface.code);

    for (const auto* shader : {g.get(), a.get(), f.get()}) {
        EXPECT_EQ(shader->interface.code.rfind(gbuffer_material_defines().substr(0, 40), 0), 0u);
        EXPECT_TRUE(shader->interface.code.ends_with("MaterialWriteVelocity(input, output);\n}\n\n"));
        EXPECT_EQ(shader->source_hash, static_cast<std::int32_t>(material_code_hash(shader->interface.code)));
        ASSERT_FALSE(shader->interface.extra_inputs.empty());
        EXPECT_EQ(shader->interface.extra_inputs.front().name, "Position");
        // The constant block lists the document's material constants.
        EXPECT_EQ(shader->constants.members.size(), 21u);
    }
}

}  // namespace
}  // namespace zel::graphics::assets
