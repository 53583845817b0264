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
