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
