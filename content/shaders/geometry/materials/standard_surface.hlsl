// The standard surface: diffuse colour and texture, normal map, roughness.
MaterialSurface EvaluateSurface(MaterialPSInput input, float2 uv)
{
    MaterialSurface surface;
    float4 diffuse = MaterialDiffuse.Sample(SurfaceSampler, uv);
    float4 normalTexel = MaterialNormal.Sample(SurfaceSampler, uv);
    surface.Albedo = DiffuseColor * diffuse.rgb;
    surface.Alpha = diffuse.a;
    surface.Normal = FaceNormal(input, TangentToWorld(input, DecodeNormal(normalTexel)));
    surface.Roughness = saturate(normalTexel.b * RoughnessMultiplier + RoughnessBias);
    ApplyFeatures(input, uv, surface);
    return surface;
}
