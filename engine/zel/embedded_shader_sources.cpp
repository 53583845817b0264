#include "engine/zel/embedded_shader_sources.hpp"

#include <array>

#include "engine/zel/content_scramble.hpp"

namespace zel {

namespace {

// The text scrambled at compile time, then the flag byte (1: scrambled).
template <std::size_t N>
constexpr std::array<std::uint8_t, N> scrambled(const char (&text)[N]) {
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        out[i] = content_scramble::scramble_byte(static_cast<std::uint8_t>(text[i]));
    out[N - 1] = 1;
    return out;
}

constexpr auto rendering_passes_resolve =
    scrambled(R"(// Resolves a multisampled lighting pass into a single-sampled target.
Texture2DMS<float4> PassInput : register(t0);

cbuffer ResolveConstants : register(b0)
{
    uint SampleCount;
    uint3 ResolvePadding;
};

float4 VS(uint id : SV_VertexID) : SV_Position
{
    return float4(4.0 * (id & 1) - 1.0, 1.0 - 2.0 * (id & 2), 0.0, 1.0);
}

float4 PS(float4 position : SV_Position) : SV_Target
{
    int2 pixel = int2(position.xy);
    float4 sum = 0.0;
    for (uint s = 0; s < SampleCount; ++s)
        sum += PassInput.Load(pixel, s);
    return sum / max(SampleCount, 1u);
}
)");

constexpr auto scattered_depth_of_field =
    scrambled(R"(// Scattered depth of field: pixels whose circle of confusion is large
// emit a bokeh sprite; the rest are kept for the gather pass.
struct bokeh_sprite
{
    float2 position;
    float radius;
    float3 colour;
};

Texture2D<float4> SceneColor : register(t0);
Texture2D<float> SceneDepth : register(t1);
AppendStructuredBuffer<bokeh_sprite> Sprites : register(u0);
RWTexture2D<float4> Gathered : register(u1);

cbuffer DepthOfFieldConstants : register(b0)
{
    float FocusDistance;
    float FocusRange;
    float MaxRadius;
    float SpriteThreshold;
    float NearZ;
    float FarZ;
    float2 DepthOfFieldPadding;
};

float linear_depth(float d)
{
    return NearZ * FarZ / (FarZ - d * (FarZ - NearZ));
}

float circle_of_confusion(float depth)
{
    return clamp((depth - FocusDistance) / FocusRange, -1.0, 1.0) * MaxRadius;
}

[numthreads(8, 8, 1)]
void CS(uint3 id : SV_DispatchThreadID)
{
    float4 colour = SceneColor.Load(int3(id.xy, 0));
    float radius = abs(circle_of_confusion(linear_depth(SceneDepth.Load(int3(id.xy, 0)))));
    if (radius > SpriteThreshold)
    {
        bokeh_sprite sprite;
        sprite.position = float2(id.xy) + 0.5;
        sprite.radius = radius;
        sprite.colour = colour.rgb;
        Sprites.Append(sprite);
        Gathered[id.xy] = float4(0.0, 0.0, 0.0, 0.0);
    }
    else
    {
        Gathered[id.xy] = float4(colour.rgb, 1.0);
    }
}
)");

constexpr auto taa = scrambled(R"(// Temporal anti-aliasing: blends the reprojected history, clipped to the
// current neighbourhood, with the current frame.
#include "taa_inl.hlsl"

Texture2D<float4> CurrentColor : register(t0);
Texture2D<float4> HistoryColor : register(t1);
Texture2D<float2> Velocity : register(t2);
SamplerState LinearSampler : register(s0);
RWTexture2D<float4> Output : register(u0);

cbuffer TaaConstants : register(b0)
{
    float2 InvResolution;
    float BlendFactor;
    float TaaPadding;
};

[numthreads(8, 8, 1)]
void CS(uint3 id : SV_DispatchThreadID)
{
    float3 box_min = 1e30;
    float3 box_max = -1e30;
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            float3 c = rgb_to_ycocg(CurrentColor.Load(int3(int2(id.xy) + int2(x, y), 0)).rgb);
            box_min = min(box_min, c);
            box_max = max(box_max, c);
        }
    }
    float2 uv = (float2(id.xy) + 0.5) * InvResolution;
    float3 current = CurrentColor.Load(int3(id.xy, 0)).rgb;
    float2 previous_uv = uv - Velocity.Load(int3(id.xy, 0));
    float3 history = rgb_to_ycocg(HistoryColor.SampleLevel(LinearSampler, previous_uv, 0).rgb);
    history = ycocg_to_rgb(clip_to_box(history, box_min, box_max));
    Output[id.xy] = float4(lerp(history, current, BlendFactor), 1.0);
}
)");

constexpr auto taa_inl = scrambled(R"(// Colour-space and clipping helpers of the temporal anti-aliasing pass.
#ifndef TAA_INL_HLSL
#define TAA_INL_HLSL

float3 rgb_to_ycocg(float3 c)
{
    return float3(0.25 * c.r + 0.5 * c.g + 0.25 * c.b,
                  0.5 * c.r - 0.5 * c.b,
                  -0.25 * c.r + 0.5 * c.g - 0.25 * c.b);
}

float3 ycocg_to_rgb(float3 c)
{
    return float3(c.x + c.y - c.z, c.x + c.z, c.x - c.y - c.z);
}

// Pulls a history colour towards the box centre until it lies in the box.
float3 clip_to_box(float3 history, float3 box_min, float3 box_max)
{
    float3 centre = 0.5 * (box_max + box_min);
    float3 extent = 0.5 * (box_max - box_min) + 1e-5;
    float3 offset = history - centre;
    float3 unit = abs(offset / extent);
    float largest = max(unit.x, max(unit.y, unit.z));
    return largest > 1.0 ? centre + offset / largest : history;
}

#endif
)");

// Working copies, unscrambled once in place while the map is built. They are
// constant-initialised, so they are ready before any dynamic initialiser.
constinit auto rendering_passes_resolve_text = rendering_passes_resolve;
constinit auto scattered_depth_of_field_text = scattered_depth_of_field;
constinit auto taa_text = taa;
constinit auto taa_inl_text = taa_inl;

template <std::size_t N>
std::string unscrambled(std::array<std::uint8_t, N>& stored) {
    if (stored[N - 1] != 0) {
        content_scramble::unscramble(stored.data(), N - 1);
        stored[N - 1] = 0;
    }
    return std::string(reinterpret_cast<const char*>(stored.data()), N - 1);
}

constexpr stored_shader_source stored_sources[] = {
    {"shaders/light/rendering_passes_resolve.hlsl", rendering_passes_resolve},
    {"shaders/post_processing/scattered_depth_of_field.hlsl", scattered_depth_of_field},
    {"shaders/post_processing/taa.hlsl", taa},
    {"shaders/post_processing/taa_inl.hlsl", taa_inl},
};

}  // namespace

const std::map<std::string, std::string> embedded_shader_sources = {
    {stored_sources[0].path, unscrambled(rendering_passes_resolve_text)},
    {stored_sources[1].path, unscrambled(scattered_depth_of_field_text)},
    {stored_sources[2].path, unscrambled(taa_text)},
    {stored_sources[3].path, unscrambled(taa_inl_text)},
};

std::span<const stored_shader_source> stored_shader_sources() { return stored_sources; }

}  // namespace zel
