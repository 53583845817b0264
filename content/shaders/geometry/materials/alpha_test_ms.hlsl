// With multisampling a pixel that no sample covers is dropped as well.
void MaterialAlphaTest(MaterialPSInput input, float2 uv)
{
    if (input.Coverage == 0 || MaterialAlpha.Sample(SurfaceSampler, uv).r < AlphaTestTolerance)
        discard;
}
