// Glass: Fresnel reflectance from r0 and absorption through the thickness.
MaterialSurface EvaluateSurface(MaterialPSInput input, float2 uv)
{
    MaterialSurface surface;
    float3 normal = FaceNormal(input, normalize(input.Normal));
    float3 view = normalize(-input.WorldPosition);
    float cosine = saturate(abs(dot(normal, view)));
    float fresnel = GlassR0 + (1.0 - GlassR0) * pow(1.0 - cosine, 5.0);
    surface.Albedo = DiffuseColor * MaterialDiffuse.Sample(SurfaceSampler, uv).rgb;
    surface.Alpha = saturate(fresnel * GlassParameterA * GlassParameterB);
    surface.Normal = normal;
    surface.Roughness = saturate(RoughnessBias);
    return surface;
}
