// The A-buffer keeps the nearest transparent fragment per pixel.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
    MaterialSurface surface = EvaluateSurface(input, uv);
    uint original;
    InterlockedMax(AbufferTarget[uint2(input.Position.xy)], PackColour(float4(surface.Albedo, surface.Alpha)), original);
}
