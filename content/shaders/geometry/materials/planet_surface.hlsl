// Planet surfaces: the standard surface seen from far away, without detail.
MaterialSurface EvaluateSurface(MaterialPSInput input, float2 uv)
{
    MaterialSurface surface;
    float4 diffuse = MaterialDiffuse.Sample(SurfaceSampler, uv);
    surface.Albedo = DiffuseColor * diffuse.rgb;
    surface.Alpha = 1.0;
    surface.Normal = TangentToWorld(input, DecodeNormal(MaterialNormal.Sample(SurfaceSampler, uv)));
    surface.Roughness = 1.0;
    return surface;
}
