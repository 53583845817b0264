void MaterialAlphaTest(MaterialPSInput input, float2 uv)
{
    if (MaterialAlpha.Sample(SurfaceSampler, uv).r < AlphaTestTolerance)
        discard;
}
