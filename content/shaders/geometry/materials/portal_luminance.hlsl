Texture2D MaterialLuminanceTexture : register(ZEL_REGISTER_SRV_MATERIAL_LUMINANCE);

// A portal shows the luminance texture as it is, without falloff.
float3 MaterialLuminance(MaterialPSInput input, float2 uv, float3 normal)
{
    return MaterialLuminanceTexture.Sample(SurfaceSampler, uv).rgb * LuminanceNormalColor;
}
