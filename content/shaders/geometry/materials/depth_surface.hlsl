// Depth-only passes write no colour.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
}
