// Surfaces lit by illumination probes only: no normal map.
MaterialSurface EvaluateSurface(MaterialPSInput input, float2 uv)
{
    MaterialSurface surface;
    float4 diffuse = MaterialDiffuse.Sample(SurfaceSampler, uv);
    surface.Albedo = DiffuseColor * diffuse.rgb;
    surface.Alpha = diffuse.a;
    surface.Normal = FaceNormal(input, normalize(input.Normal));
    surface.Roughness = saturate(RoughnessBias);
    ApplyFeatures(input, uv, surface);
    return surface;
}
