Texture2D MaterialLuminanceTexture : register(ZEL_REGISTER_SRV_MATERIAL_LUMINANCE);

float3 MaterialLuminance(MaterialPSInput input, float2 uv, float3 normal)
{
    float blend = saturate(input.BlendColor.a);
    float3 texel = lerp(MaterialLuminanceTexture.Sample(SurfaceSampler, uv).rgb, MaterialLuminance1.Sample(SurfaceSampler, uv).rgb, blend);
    float facing = pow(saturate(abs(normal.z)), LuminanceInterpolationExponent);
    return texel * lerp(LuminanceGrazingColor, LuminanceNormalColor, facing);
}
