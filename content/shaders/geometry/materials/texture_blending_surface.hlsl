// Two texture sets blended by the vertex colour's alpha.
MaterialSurface EvaluateSurface(MaterialPSInput input, float2 uv)
{
    MaterialSurface surface;
    float blend = saturate(input.BlendColor.a);
    float4 diffuse = lerp(MaterialDiffuse.Sample(SurfaceSampler, uv), MaterialDiffuse1.Sample(SurfaceSampler, uv), blend);
    float4 normalTexel = lerp(MaterialNormal.Sample(SurfaceSampler, uv), MaterialNormal1.Sample(SurfaceSampler, uv), blend);
    surface.Albedo = DiffuseColor * diffuse.rgb;
    surface.Alpha = diffuse.a;
    surface.Normal = FaceNormal(input, TangentToWorld(input, DecodeNormal(normalTexel)));
    surface.Roughness = saturate(normalTexel.b * RoughnessMultiplier + RoughnessBias);
    ApplyFeatures(input, uv, surface);
    return surface;
}
