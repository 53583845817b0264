// Forward shading: a fixed sky light over the surface, premultiplied alpha.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
    MaterialSurface surface = EvaluateSurface(input, uv);
    float sky = saturate(surface.Normal.y * 0.5 + 0.5);
    float3 lit = surface.Albedo * (sky + MaterialLightMap(input)) + MaterialLuminance(input, uv, surface.Normal);
    output.Color = float4(lit * surface.Alpha, surface.Alpha);
}
