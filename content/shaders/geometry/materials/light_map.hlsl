Texture2D LightMapTexture : register(t0, ZEL_REGISTER_SPACE_LIGHT_MAP);

float3 MaterialLightMap(MaterialPSInput input)
{
    return LightMapTexture.Sample(SurfaceSampler, input.LightMapTexCoord).rgb;
}
