#define ZEL_REGISTER_SRV_MATERIAL_DIFFUSE t0
#define ZEL_REGISTER_SRV_MATERIAL_NORMAL t2
#define ZEL_REGISTER_SRV_MATERIAL_LUMINANCE t3
#define ZEL_REGISTER_SRV_MATERIAL_ALPHA t4
#define ZEL_REGISTER_SRV_MATERIAL_NORMAL_AND_DIFFUSE_DETAIL t6
#define ZEL_REGISTER_SRV_MATERIAL_DIFFUSE1 t7
#define ZEL_REGISTER_SRV_MATERIAL_SPECULAR1 t8
#define ZEL_REGISTER_SRV_MATERIAL_NORMAL1 t9
#define ZEL_REGISTER_SRV_MATERIAL_LUMINANCE1 t10
#define ZEL_REGISTER_SRV_MATERIAL_NORMAL_AND_DIFFUSE_DETAIL1 t11
#define ZEL_REGISTER_SRV_MATERIAL_RGBA_BLEND_MAP t13
#define ZEL_REGISTER_SRV_MATERIAL_RGBA_DIFFUSE_TEXTURES t14
#define ZEL_REGISTER_SRV_MATERIAL_RGBA_NORMAL_TEXTURES t18
#define ZEL_REGISTER_SAMPLER_SURFACE s0
#define ZEL_REGISTER_SAMPLER_POINT s1
#define ZEL_REGISTER_CBV_VIEW b1
#define ZEL_REGISTER_CBV_GLOBAL b0
#define ZEL_REGISTER_CBV_MEDIUM b5
#define ZEL_REGISTER_CBV_MATERIAL b2
#define ZEL_REGISTER_CBV_TESSELLATION b4
#define ZEL_REGISTER_CBV_TRANSFORMER b3
#define ZEL_REGISTER_SPACE_ILLUMINATION space1
#define ZEL_PER_TILE_CULLING_LIGHT_COUNTERS 4
#define ZEL_PER_TILE_CULLING_CONSTANTS_ELEMENTS 4
#define ZEL_MAX_FRUSTUM_LIGHT_COUNT 255
#define ZEL_MAX_OMNI_LIGHT_COUNT 255
#define ZEL_MAX_TILE_FRUSTUM_LIGHTS 200
#define ZEL_MAX_TILE_OMNI_LIGHTS 200
#define ZEL_MAX_TILE_REFLECTION_CAPTURERS 256
#define ZEL_OMNI_PER_TILE_ELEMENTS 358
#define ZEL_FRUSTUM_PER_TILE_ELEMENTS 404
#define ZEL_REFLECTION_PER_TILE_ELEMENTS 260
#define ZEL_REGISTER_SPACE_REFLECTION space2
#define ZEL_REGISTER_SPACE_ILLUMINATION_SHADOW_TEXTURES space3
#define ZEL_REGISTER_SPACE_GLOBAL_ILLUMINATION space4
#define ZEL_REGISTER_SPACE_LIGHT_MAP space5
#define ZEL_REGISTER_SPACE_CLUSTERING space6
#define ZEL_REGISTER_SPACE_PLANET space8
#define ZEL_REGISTER_SPACE_VISIBILITY_FUNCTION_AND_ABUFFER_OIT space7
#define ZEL_REGISTER_UAV_VISIBILITY_FUNCTION u0
#define ZEL_REGISTER_SRV_ABUFFER_OIT t0
#define ZEL_REGISTER_SRV_ABUFFER_OIT_DEPTH t1
#define ZEL_REGISTER_SRV_ABUFFER_OIT_ILLUMINATION t2
#define ZEL_USE_CONSTANT_BUFFER_FOR_FRUSTUM_LIGHT_DATA 1
#define ZEL_SHADOW_DEPTH_TEXTURE_COUNT 3
#define ZEL_MAX_REFLECTION_CAPTURER_COUNT 8
#define ZEL_PACK_LIGHTMAP_BIT_TO_NORMAL 0
#define ZEL_SAMPLE_COUNT 1

struct MaterialPSInput
{
    float4 Position : SV_Position0;
    float2 TexCoord : TEXCOORD0;
    float3 Normal : NORMAL0;
    float3 Tangent : TANGENT0;
    float3 Binormal : BINORMAL0;
    float3 WorldPosition : TEXCOORD1;
};

struct MaterialPSOutput
{
};

cbuffer MaterialConstants : register(ZEL_REGISTER_CBV_MATERIAL)
{
    float3 DiffuseColor;
    float HeightScale;
    float RoughnessMultiplier;
    float RoughnessBias;
    float3 LuminanceNormalColor;
    float LuminanceInterpolationExponent;
    float3 LuminanceGrazingColor;
    float LuminanceNormalIntensity;
    float AlphaTestTolerance;
    float Transparency;
    float4 DiffuseAndNormalWeightsAndTiling;
    float2 FadeOutStartAndLength;
    float2 RgbaBlendUVOffset[4];
    float RgbaBlendUVTileMultiplier[4];
    float3 RgbaBlendDiffuseColor[4];
    float GlassR0;
    float GlassParameterA;
    float GlassParameterB;
    float PomDisplacementScale;
    float2 UVScale;
    float2 UVOffset;
};

// Declarations every material pixel shader shares: samplers, the material
// textures whose registers every pass defines, and the surface record the
// shading functions fill.
SamplerState SurfaceSampler : register(ZEL_REGISTER_SAMPLER_SURFACE);
SamplerState PointSampler : register(ZEL_REGISTER_SAMPLER_POINT);

Texture2D MaterialDiffuse : register(ZEL_REGISTER_SRV_MATERIAL_DIFFUSE);
Texture2D MaterialNormal : register(ZEL_REGISTER_SRV_MATERIAL_NORMAL);
Texture2D MaterialAlpha : register(ZEL_REGISTER_SRV_MATERIAL_ALPHA);
Texture2D MaterialNormalAndDiffuseDetail : register(ZEL_REGISTER_SRV_MATERIAL_NORMAL_AND_DIFFUSE_DETAIL);
Texture2D MaterialDiffuse1 : register(ZEL_REGISTER_SRV_MATERIAL_DIFFUSE1);
Texture2D MaterialNormal1 : register(ZEL_REGISTER_SRV_MATERIAL_NORMAL1);
Texture2D MaterialLuminance1 : register(ZEL_REGISTER_SRV_MATERIAL_LUMINANCE1);
Texture2D MaterialNormalAndDiffuseDetail1 : register(ZEL_REGISTER_SRV_MATERIAL_NORMAL_AND_DIFFUSE_DETAIL1);
Texture2D MaterialRgbaBlendMap : register(ZEL_REGISTER_SRV_MATERIAL_RGBA_BLEND_MAP);
Texture2D MaterialRgbaDiffuse[4] : register(ZEL_REGISTER_SRV_MATERIAL_RGBA_DIFFUSE_TEXTURES);
Texture2D MaterialRgbaNormal[4] : register(ZEL_REGISTER_SRV_MATERIAL_RGBA_NORMAL_TEXTURES);

struct MaterialSurface
{
    float3 Albedo;
    float3 Normal;
    float Roughness;
    float Alpha;
};

// A tangent-space normal from a two-channel normal map texel.
float3 DecodeNormal(float4 texel)
{
    float2 xy = texel.xy * 2.0 - 1.0;
    return float3(xy, sqrt(saturate(1.0 - dot(xy, xy))));
}

float3 TangentToWorld(MaterialPSInput input, float3 n)
{
    return normalize(n.x * input.Tangent + n.y * input.Binormal + n.z * input.Normal);
}
float2 MaterialUV(MaterialPSInput input)
{
    return input.TexCoord;
}
void MaterialAlphaTest(MaterialPSInput input, float2 uv)
{
}
Texture2D MaterialLuminanceTexture : register(ZEL_REGISTER_SRV_MATERIAL_LUMINANCE);

// Emitted light, from the head-on colour to the grazing colour.
float3 LuminanceColour(float3 normal, float3 texel)
{
    float facing = pow(saturate(abs(normal.z)), LuminanceInterpolationExponent);
    return texel * lerp(LuminanceGrazingColor, LuminanceNormalColor, facing);
}

float3 MaterialLuminance(MaterialPSInput input, float2 uv, float3 normal)
{
    return LuminanceColour(normal, MaterialLuminanceTexture.Sample(SurfaceSampler, uv).rgb);
}
float3 MaterialLightMap(MaterialPSInput input)
{
    return 0;
}
void MaterialWriteVelocity(MaterialPSInput input, inout MaterialPSOutput output)
{
}
float2 MaterialParallax(MaterialPSInput input, float2 uv)
{
    return uv;
}
void MaterialVisibility(MaterialPSInput input)
{
}
// The parts of surface shading that several surfaces share: double-sided
// normals, detail texturing and RGBA blending.
float3 FaceNormal(MaterialPSInput input, float3 n)
{
#ifdef ZEL_DOUBLE_SIDED
    if (!input.IsFrontFace)
        n = -n;
#endif
    return n;
}

void ApplyFeatures(MaterialPSInput input, float2 uv, inout MaterialSurface surface)
{
#ifdef ZEL_TEXTURE_DETAIL
    float4 tiling = DiffuseAndNormalWeightsAndTiling;
    float4 detail = MaterialNormalAndDiffuseDetail.Sample(SurfaceSampler, uv * tiling.z);
    float fade = saturate((length(input.WorldPosition) - FadeOutStartAndLength.x) / max(FadeOutStartAndLength.y, 0.0001));
    surface.Albedo = ApplyDiffuseDetail(surface.Albedo, detail, tiling.x * (1.0 - fade));
#endif
#ifdef ZEL_RGBA_BLEND
    float4 weights = RgbaBlendWeights(MaterialRgbaBlendMap.Sample(SurfaceSampler, uv));
#ifdef ZEL_RGBA_BLEND_EXTRA_UVS
    float2 channelUV = input.ExtraTexCoord;
#else
    float2 channelUV = uv;
#endif
    float3 albedo = 0;
    [unroll]
    for (int i = 0; i < ZEL_RGBA_BLEND_CHANNEL_COUNT; ++i)
    {
        float2 tileUV = channelUV * RgbaBlendUVTileMultiplier[i] + RgbaBlendUVOffset[i];
        albedo += weights[i] * RgbaBlendDiffuseColor[i] * MaterialRgbaDiffuse[i].Sample(SurfaceSampler, tileUV).rgb;
    }
    float3 normal = surface.Normal;
    [unroll]
    for (int j = 0; j < ZEL_RGBA_BLEND_LERP_NORMALS_COUNT; ++j)
    {
        float2 tileUV = channelUV * RgbaBlendUVTileMultiplier[j] + RgbaBlendUVOffset[j];
        float3 channelNormal = TangentToWorld(input, DecodeNormal(MaterialRgbaNormal[j].Sample(SurfaceSampler, tileUV)));
        normal = normalize(lerp(normal, channelNormal, weights[j]));
    }
    surface.Albedo = ZEL_RGBA_BLEND_CHANNEL_COUNT > 0 ? albedo : surface.Albedo;
    surface.Normal = normal;
#endif
}
// Glass: Fresnel reflectance from r0 and absorption through the thickness.
MaterialSurface EvaluateSurface(MaterialPSInput input, float2 uv)
{
    MaterialSurface surface;
    float3 normal = FaceNormal(input, normalize(input.Normal));
    float3 view = normalize(-input.WorldPosition);
    float cosine = saturate(abs(dot(normal, view)));
    float fresnel = GlassR0 + (1.0 - GlassR0) * pow(1.0 - cosine, 5.0);
    surface.Albedo = DiffuseColor * MaterialDiffuse.Sample(SurfaceSampler, uv).rgb;
    surface.Alpha = saturate(fresnel * GlassParameterA * GlassParameterB);
    surface.Normal = normal;
    surface.Roughness = saturate(RoughnessBias);
    return surface;
}
#ifndef ZEL_ABUFFER_TARGET_DECLARED
#define ZEL_ABUFFER_TARGET_DECLARED
RWTexture2D<uint> AbufferTarget : register(ZEL_REGISTER_UAV_VISIBILITY_FUNCTION, ZEL_REGISTER_SPACE_VISIBILITY_FUNCTION_AND_ABUFFER_OIT);
#endif

uint PackColour(float4 colour)
{
    uint4 c = uint4(saturate(colour) * 255.0 + 0.5);
    return c.r | (c.g << 8) | (c.b << 16) | (c.a << 24);
}
// The A-buffer keeps the nearest transparent fragment per pixel.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
    MaterialSurface surface = EvaluateSurface(input, uv);
    uint original;
    InterlockedMax(AbufferTarget[uint2(input.Position.xy)], PackColour(float4(surface.Albedo, surface.Alpha)), original);
}
[earlydepthstencil]
void PS(MaterialPSInput input)
{
    MaterialPSOutput output;
    float2 uv = MaterialParallax(input, MaterialUV(input));
    MaterialAlphaTest(input, uv);
    MaterialVisibility(input);
    MaterialShade(input, uv, output);
    MaterialWriteVelocity(input, output);
}

