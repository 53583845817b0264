Texture2D MaterialPomHeight : register(ZEL_REGISTER_SRV_MATERIAL_POM_CONSERVATIVE_HEIGHT);

// Parallax occlusion mapping: march the height field along the view ray in
// tangent space.
float2 MaterialParallax(MaterialPSInput input, float2 uv)
{
    float3 view = normalize(input.TangentViewDirection);
    float2 step = view.xy / max(view.z, 0.1) * PomDisplacementScale / 16.0;
    float height = 1.0;
    float2 current = uv;
    [unroll]
    for (int i = 0; i < 16; ++i)
    {
        float sampled = MaterialPomHeight.SampleLevel(SurfaceSampler, current, 0).r;
        if (sampled >= height)
            break;
        height -= 1.0 / 16.0;
        current -= step;
    }
    return current;
}
