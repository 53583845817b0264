#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <string>
#include <vector>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/embedded_shader_sources.hpp"
#include "engine/zel/math/abs_mask.hpp"

namespace {

// Evaluates the small integer-and-float expressions the full-screen bodies
// use ("1.0 - 2.0 * (id & 1)", "float(i & 2)") for one vertex index.
class expression {
public:
    expression(std::string text, int index) : index_(index) {
        // GLSL's float(...) conversions change nothing here.
        for (std::size_t at; (at = text.find("float(")) != std::string::npos;) text.erase(at, 5);
        for (char c : text)
            if (!std::isspace(static_cast<unsigned char>(c))) text_ += c;
    }
    double value() {
        const double v = sum();
        if (at_ != text_.size()) throw std::runtime_error("unparsed: " + text_.substr(at_));
        return v;
    }

private:
    double sum() {
        double v = product();
        while (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
            v = text_[at_++] == '+' ? v + product() : v - product();
        return v;
    }
    double product() {
        double v = bit_and();
        while (at_ < text_.size() && text_[at_] == '*') {
            ++at_;
            v *= bit_and();
        }
        return v;
    }
    double bit_and() {
        double v = atom();
        while (at_ < text_.size() && text_[at_] == '&') {
            ++at_;
            v = static_cast<double>(static_cast<int>(v) & static_cast<int>(atom()));
        }
        return v;
    }
    double atom() {
        if (text_[at_] == '(') {
            ++at_;
            const double v = sum();
            if (text_[at_++] != ')') throw std::runtime_error("missing )");
            return v;
        }
        if (text_.compare(at_, 2, "id") == 0) {
            at_ += 2;
            return index_;
        }
        if (text_[at_] == 'i') {
            ++at_;
            return index_;
        }
        std::size_t used = 0;
        const double v = std::stod(text_.substr(at_), &used);
        at_ += used;
        return v;
    }

    std::string text_;
    std::size_t at_ = 0;
    int index_;
};

// The arguments of the first "<prefix>(...);" in the text, split at its
// top-level commas.
std::vector<std::string> arguments_of(const std::string& text, const std::string& prefix) {
    const std::size_t start = text.find(prefix + "(");
    if (start == std::string::npos) return {};
    std::vector<std::string> args(1);
    int depth = 0;
    for (std::size_t i = start + prefix.size() + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ')' && depth == 0) break;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0)
            args.emplace_back();
        else
            args.back() += c;
    }
    return args;
}

std::vector<double> evaluate(const std::vector<std::string>& args, int index) {
    std::vector<double> out;
    for (const std::string& a : args)
        out.push_back(a.find("DEPTH") != std::string::npos ? -100.0 : expression(a, index).value());
    return out;
}

TEST(FullscreenRectangle, SixShadersFromFourBodies) {
    struct row {
        const char* name;
        const char* define;
        int body;
    };
    const row rows[] = {
        {"fullscreen_rectangle", "#define DEPTH 0.0\n", 1},
        {"fullscreen_rectangle_depth_one", "#define DEPTH 1.0\n", 1},
        {"fullscreen_rectangle_texcoord", "#define DEPTH 0.0\n", 2},
        {"fullscreen_rectangle_depth_one_texcoord", "#define DEPTH 1.0\n", 2},
        {"fullscreen_rectangle_depth_one_inverted_y_texcoord", "#define DEPTH 1.0\n", 3},
        {"fullscreen_rectangle_depth_one_inverted_x_texcoord", "#define DEPTH 1.0\n", 4},
    };
    ASSERT_EQ(std::size(zel::fullscreen_rectangle_shaders), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& shader = zel::fullscreen_rectangle_shaders[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(shader.name, rows[i].name);
        EXPECT_STREQ(shader.depth_define, rows[i].define);
        EXPECT_EQ(shader.body, rows[i].body);
        const std::string hlsl = zel::fullscreen_rectangle_source(shader, true);
        const std::string glsl = zel::fullscreen_rectangle_source(shader, false);
        EXPECT_EQ(hlsl, rows[i].define + std::string(zel::fullscreen_rectangle_bodies[shader.body - 1].hlsl));
        EXPECT_EQ(glsl, rows[i].define + std::string(zel::fullscreen_rectangle_bodies[shader.body - 1].glsl));
        EXPECT_NE(hlsl.find("VS_OUTPUT VS(uint id : SV_VertexID)"), std::string::npos);
        EXPECT_NE(hlsl.find(": SV_Position;"), std::string::npos);
        EXPECT_NE(glsl.find("void main()"), std::string::npos);
        EXPECT_NE(glsl.find("gl_VertexID"), std::string::npos);
        EXPECT_EQ(hlsl.find("float2 TexCoord") != std::string::npos, shader.body > 1);
        EXPECT_EQ(glsl.find("out vec2 texcoord;") != std::string::npos, shader.body > 1);
    }
}

TEST(FullscreenRectangle, BothLanguagesCoverTheScreenTheSameWayUp) {
    // Screen-space top-left corner's texture coordinate per body, in HLSL's
    // convention (v grows downwards).
    const double top_left[4][2] = {{0, 0}, {0, 0}, {0, 1}, {1, 0}};
    for (int body = 1; body <= 4; ++body) {
        SCOPED_TRACE(body);
        const auto& b = zel::fullscreen_rectangle_bodies[body - 1];
        const auto hlsl_position = arguments_of(b.hlsl, "output.Position = float4");
        const auto glsl_position = arguments_of(b.glsl, "gl_Position = vec4");
        const auto hlsl_uv = arguments_of(b.hlsl, "output.TexCoord = float2");
        const auto glsl_uv = arguments_of(b.glsl, "texcoord = vec2");
        ASSERT_EQ(hlsl_position.size(), 4u);
        ASSERT_EQ(glsl_position.size(), 4u);
        ASSERT_EQ(hlsl_uv.size(), body == 1 ? 0u : 2u);
        ASSERT_EQ(glsl_uv.size(), hlsl_uv.size());
        for (int i = 0; i < 3; ++i) {
            const std::vector<double> expected{4.0 * (i & 1) - 1, 1.0 - 2.0 * (i & 2), -100.0, 1.0};
            EXPECT_EQ(evaluate(hlsl_position, i), expected);
            EXPECT_EQ(evaluate(glsl_position, i), expected);
            if (body == 1) continue;
            const auto h = evaluate(hlsl_uv, i), g = evaluate(glsl_uv, i);
            EXPECT_EQ(g[0], h[0]);
            EXPECT_EQ(g[1], 1.0 - h[1]);  // GLSL's v grows upwards
        }
        if (body == 1) continue;
        // Vertex 0 sits at the screen's top-left corner (-1, 1).
        EXPECT_EQ(evaluate(hlsl_uv, 0), (std::vector<double>{top_left[body - 1][0], top_left[body - 1][1]}));
    }
}

TEST(TextureRectangleShaders, DeclareWhatTheToolBinds) {
    const std::string vs = zel::texture_rectangle_vertex_shader;
    for (const char* part : {"cbuffer Constants : register(b0)", "float2 Offset;", "float2 Size;", "float2 UVOffset;",
                             "float2 UVScale;", "VS_OUTPUT VS(", "float2(Offset.x, -Offset.y) + Size * input.Position",
                             "input.TexCoord * UVScale + UVOffset"})
        EXPECT_NE(vs.find(part), std::string::npos) << part;

    const std::string ps = zel::texture_rectangle_pixel_shader;
    EXPECT_EQ(ps.rfind("#line 54 \"texture_rectangle_tool\"\n", 0), 0u);
    for (const char* part : {"Texture2D InputTexture : register(t0);",
                             "Texture2DMS<float4> msInputTexture : register(t1);",
                             "SamplerState InputSampler : register(s0);",
                             "cbuffer Constants : register(b1)",
                             "float4 ColorMultipliers;",
                             "float Alpha;",
                             "int InvertResult;",
                             "int DegammaBeforeOutput;",
                             "int UnpackNormals;",
                             "int UnpackLightmap;",
                             "int NonLinearScaling;",
                             "int UnpackVelocities;",
                             "int MaskDebug;",
                             "float4 PS(",
                             "#ifdef ZEL_HDR_INPUT",
                             "#ifdef ZEL_SINGLE_COMPONENT_INPUT",
                             "#ifdef ZEL_GRAYSCALE_OUTPUT",
                             "#ifdef ZEL_ALPHA",
                             "#ifdef ZEL_PREMULTIPLIED_ALPHA",
                             "0.2126, 0.7152, 0.0722",
                             "pow(abs(c.rgb), 2.2)"})
        EXPECT_NE(ps.find(part), std::string::npos) << part;
}

TEST(EmbeddedShaderSources, StoredScrambledAndServedPlain) {
    const std::vector<std::string> paths = {
        "shaders/light/rendering_passes_resolve.hlsl",
        "shaders/post_processing/scattered_depth_of_field.hlsl",
        "shaders/post_processing/taa.hlsl",
        "shaders/post_processing/taa_inl.hlsl",
    };
    std::vector<std::string> keys;
    for (const auto& [path, text] : zel::embedded_shader_sources) keys.push_back(path);
    EXPECT_EQ(keys, paths);

    ASSERT_EQ(zel::stored_shader_sources().size(), 4u);
    for (const auto& stored : zel::stored_shader_sources()) {
        SCOPED_TRACE(stored.path);
        const std::string& text = zel::embedded_shader_sources.at(stored.path);
        ASSERT_EQ(stored.stored.size(), text.size() + 1);
        EXPECT_EQ(stored.stored.back(), 1);  // still scrambled as built
        std::string plain(stored.stored.begin(), stored.stored.end() - 1);
        EXPECT_NE(plain, text);
        zel::content_scramble::unscramble(plain.data(), plain.size());
        EXPECT_EQ(plain, text);
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
    EXPECT_NE(zel::embedded_shader_sources.at("shaders/post_processing/taa.hlsl").find("#include \"taa_inl.hlsl\""),
              std::string::npos);
    EXPECT_NE(zel::embedded_shader_sources.at("shaders/post_processing/taa_inl.hlsl").find("float3 clip_to_box("),
              std::string::npos);
}

TEST(BuiltInValues, NamesAndMasks) {
    EXPECT_STREQ(zel::static_transformation_kind, "static");
    EXPECT_STREQ(zel::skinned_transformation_kind, "skinned");
    EXPECT_STREQ(zel::decal_renderer_name, "decal_renderer");

    for (std::uint32_t lane : zel::math::abs_mask) EXPECT_EQ(lane, 0x7FFFFFFFu);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&zel::math::abs_mask) % 16, 0u);
    EXPECT_EQ(zel::math::masked_abs(-2.5f), 2.5f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(zel::math::masked_abs(-0.0f)), 0u);
    EXPECT_EQ(zel::math::masked_abs(3.0f), 3.0f);
}

}  // namespace
