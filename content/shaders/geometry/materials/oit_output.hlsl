// Weighted blended order-independent transparency.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
    MaterialSurface surface = EvaluateSurface(input, uv);
    float3 colour = surface.Albedo + MaterialLuminance(input, uv, surface.Normal);
    float weight = clamp(surface.Alpha * 10.0 / (1e-5 + pow(input.Position.z, 4.0)), 1e-2, 3e3);
    output.Accumulation = float4(colour * surface.Alpha, surface.Alpha) * weight;
    output.Revealage = surface.Alpha;
}
