void MaterialAlphaTest(MaterialPSInput input, float2 uv)
{
}
