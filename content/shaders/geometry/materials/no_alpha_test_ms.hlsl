void MaterialAlphaTest(MaterialPSInput input, float2 uv)
{
    if (input.Coverage == 0)
        discard;
}
