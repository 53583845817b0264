#include "engine/zel/builtin_shader_texts.hpp"

namespace zel {

// The bodies share everything but their texture coordinates; the pieces are
// joined at compile time so each body is still one stored text.
#define ZEL_HLSL_OUTPUT "struct VS_OUTPUT\n{\n    float4 Position : SV_Position;\n"
#define ZEL_HLSL_OUTPUT_TEXCOORD ZEL_HLSL_OUTPUT "    float2 TexCoord : TEXCOORD0;\n"
#define ZEL_HLSL_POSITION                            \
    "};\n\nVS_OUTPUT VS(uint id : SV_VertexID)\n{\n" \
    "    VS_OUTPUT output;\n"                        \
    "    output.Position = float4(4.0 * (id & 1) - 1.0, 1.0 - 2.0 * (id & 2), DEPTH, 1.0);\n"
#define ZEL_HLSL_END "    return output;\n}\n"
#define ZEL_GLSL_POSITION        \
    "void main()\n{\n"           \
    "    int i = gl_VertexID;\n" \
    "    gl_Position = vec4(4.0 * float(i & 1) - 1.0, 1.0 - 2.0 * float(i & 2), DEPTH, 1.0);\n"
#define ZEL_GLSL_TEXCOORD "out vec2 texcoord;\n\n" ZEL_GLSL_POSITION

const fullscreen_rectangle_body fullscreen_rectangle_bodies[4] = {
    {ZEL_HLSL_OUTPUT ZEL_HLSL_POSITION ZEL_HLSL_END,  //
     ZEL_GLSL_POSITION "}\n"},
    {ZEL_HLSL_OUTPUT_TEXCOORD ZEL_HLSL_POSITION
     "    output.TexCoord = float2(2.0 * (id & 1), (id & 2));\n" ZEL_HLSL_END,
     ZEL_GLSL_TEXCOORD "    texcoord = vec2(2.0 * float(i & 1), 1.0 - float(i & 2));\n}\n"},
    {ZEL_HLSL_OUTPUT_TEXCOORD ZEL_HLSL_POSITION
     "    output.TexCoord = float2(2.0 * (id & 1), 1.0 - (id & 2));\n" ZEL_HLSL_END,
     ZEL_GLSL_TEXCOORD "    texcoord = vec2(2.0 * float(i & 1), float(i & 2));\n}\n"},
    {ZEL_HLSL_OUTPUT_TEXCOORD ZEL_HLSL_POSITION
     "    output.TexCoord = float2(1.0 - 2.0 * (id & 1), (id & 2));\n" ZEL_HLSL_END,
     ZEL_GLSL_TEXCOORD "    texcoord = vec2(1.0 - 2.0 * float(i & 1), 1.0 - float(i & 2));\n}\n"},
};

#undef ZEL_HLSL_OUTPUT
#undef ZEL_HLSL_OUTPUT_TEXCOORD
#undef ZEL_HLSL_POSITION
#undef ZEL_HLSL_END
#undef ZEL_GLSL_POSITION
#undef ZEL_GLSL_TEXCOORD

const fullscreen_rectangle_shader fullscreen_rectangle_shaders[6] = {
    {"fullscreen_rectangle", depth_zero_define, 1},
    {"fullscreen_rectangle_depth_one", depth_one_define, 1},
    {"fullscreen_rectangle_texcoord", depth_zero_define, 2},
    {"fullscreen_rectangle_depth_one_texcoord", depth_one_define, 2},
    {"fullscreen_rectangle_depth_one_inverted_y_texcoord", depth_one_define, 3},
    {"fullscreen_rectangle_depth_one_inverted_x_texcoord", depth_one_define, 4},
};

std::string fullscreen_rectangle_source(const fullscreen_rectangle_shader& shader, bool hlsl) {
    const fullscreen_rectangle_body& body = fullscreen_rectangle_bodies[shader.body - 1];
    return std::string(shader.depth_define) + (hlsl ? body.hlsl : body.glsl);
}

const char* const texture_rectangle_vertex_shader = R"(cbuffer Constants : register(b0)
{
    float2 Offset;
    float2 Size;
    float2 UVOffset;
    float2 UVScale;
};

struct VS_INPUT
{
    float3 Position : SV_Position;
    float2 TexCoord : TexCoord;
};

struct VS_OUTPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TexCoord;
};

VS_OUTPUT VS(VS_INPUT input)
{
    VS_OUTPUT output;
    float2 p = float2(-1.0, 1.0) + 2.0 * (float2(Offset.x, -Offset.y) + Size * input.Position.xy);
    output.Position = float4(p, 0.0, 1.0);
    output.TexCoord = input.TexCoord * UVScale + UVOffset;
    return output;
}
)";

const char* const texture_rectangle_pixel_shader = R"(#line 54 "texture_rectangle_tool"
Texture2D InputTexture : register(t0);
Texture2DMS<float4> msInputTexture : register(t1);
SamplerState InputSampler : register(s0);

cbuffer Constants : register(b1)
{
    float4 ColorMultipliers;
    float Alpha;
    int InvertResult;
    int DegammaBeforeOutput;
    int UnpackNormals;
    int UnpackLightmap;
    int NonLinearScaling;
    int UnpackVelocities;
    int MaskDebug;
};

struct PS_INPUT
{
    float4 Position : SV_Position;
    float2 TexCoord : TexCoord;
};

// Alpha mapped through the thresholds 0, 40, 100, 400, 1000 onto black,
// white, green, yellow and red; 1000 and above stay red.
float3 false_colour(float v)
{
    if (v < 40.0)
        return lerp(float3(0.0, 0.0, 0.0), float3(1.0, 1.0, 1.0), v / 40.0);
    if (v < 100.0)
        return lerp(float3(1.0, 1.0, 1.0), float3(0.0, 1.0, 0.0), (v - 40.0) / 60.0);
    if (v < 400.0)
        return lerp(float3(0.0, 1.0, 0.0), float3(1.0, 1.0, 0.0), (v - 100.0) / 300.0);
    if (v < 1000.0)
        return lerp(float3(1.0, 1.0, 0.0), float3(1.0, 0.0, 0.0), (v - 400.0) / 600.0);
    return float3(1.0, 0.0, 0.0);
}

// The mask value is the red channel's bit pattern.
float3 mask_colour(uint value, float2 position)
{
    if (value == 0) return float3(0.0, 0.0, 0.0);
    if (value == 1) return float3(0.0, 0.0, 1.0);
    if (value == 2) return float3(0.0, 1.0, 0.0);
    if (value == 3) return float3(1.0, 0.0, 1.0);
    if (value == 4) return float3(0.0, 0.5, 0.0);
    if (value == 5) return float3(1.0, 0.27, 0.0);
    // Anything else: white and red stripes two pixels wide.
    float k = floor(fmod(position.x / 2.0, 2.0));
    return float3(1.0, k, k);
}

float4 PS(PS_INPUT input) : SV_Target
{
    float4 value = InputTexture.Sample(InputSampler, input.TexCoord);
    float4 c = float4(value.rgb, 1.0);

#ifdef ZEL_HDR_INPUT
    if (any(isinf(value)))
    {
        // Infinite values show as a striped orange pattern.
        float2 p = fmod(floor(input.Position.xy), 4.0);
        c.rgb = float3(1.0, 0.5, 0.0) * (0.5 + 0.5 * p.x * p.y / 9.0);
    }
    else
    {
        float3 v = value.rgb;
        if (any(value < 0.0))
            v *= float3(0.25, 1.0, 1.0);
        c.rgb = abs(v) / (1.0 + dot(abs(v), float3(0.2126, 0.7152, 0.0722)));
    }
#endif
#ifdef ZEL_SINGLE_COMPONENT_INPUT
    c.rgb = value.rrr;
#endif
#ifdef ZEL_GRAYSCALE_OUTPUT
    c.rgb = dot(value, ColorMultipliers).xxx;
#endif
#ifdef ZEL_ALPHA
    c.rgb = value.aaa;
#endif

#ifdef ZEL_PREMULTIPLIED_ALPHA
    float a = Alpha * value.a;
    c.rgb *= a;
    c.a = a;
#endif

    if (UnpackNormals != 0)
        c.rgb = saturate(normalize(value.rgb) * 0.5 + 0.5);
    if (UnpackVelocities != 0)
    {
        float4 velocity = InputTexture.Sample(InputSampler, input.TexCoord);
        c = float4(saturate(velocity.rg * 0.5 + 0.5), 0.0, 1.0);
    }
    if (InvertResult != 0)
        c.rgb = 1.0 - c.rgb;
    if (DegammaBeforeOutput != 0)
        c.rgb = pow(abs(c.rgb), 2.2);
    if (UnpackLightmap != 0)
        c.rgb = (asuint(value.a) & 0x80000000u) != 0 ? float3(1.0, 1.0, 1.0) : float3(0.0, 0.0, 0.0);
    if (NonLinearScaling != 0)
        c.rgb = false_colour(value.a);
    if (MaskDebug != 0)
        c.rgb = mask_colour(asuint(value.r), input.Position.xy);
    return c;
}
)";

}  // namespace zel
