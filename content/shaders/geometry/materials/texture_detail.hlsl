// Detail texturing: the detail texel's diffuse in rgb and a normal offset
// in a, faded out with distance.
float3 ApplyDiffuseDetail(float3 albedo, float4 detail, float weight)
{
    return albedo * lerp(1.0, detail.rgb * 2.0, weight);
}
