TextureCube MaterialLuminanceCube : register(ZEL_REGISTER_SRV_MATERIAL_LUMINANCE);

// A planet's night side, looked up by the surface normal.
float3 MaterialLuminance(MaterialPSInput input, float2 uv, float3 normal)
{
    float facing = pow(saturate(abs(normal.z)), LuminanceInterpolationExponent);
    float3 texel = MaterialLuminanceCube.Sample(SurfaceSampler, normal).rgb;
    return texel * lerp(LuminanceGrazingColor, LuminanceNormalIntensity.xxx, facing);
}
