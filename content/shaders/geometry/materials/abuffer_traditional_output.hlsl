// The traditional A-buffer stores the fragment as it comes.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
    MaterialSurface surface = EvaluateSurface(input, uv);
    AbufferTarget[uint2(input.Position.xy)] = PackColour(float4(surface.Albedo, surface.Alpha));
}
