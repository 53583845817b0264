// The G-buffer: albedo and alpha, the packed normal with the light-map bit,
// roughness and the emitted light.
void MaterialShade(MaterialPSInput input, float2 uv, inout MaterialPSOutput output)
{
    MaterialSurface surface = EvaluateSurface(input, uv);
    float3 emitted = MaterialLuminance(input, uv, surface.Normal) + surface.Albedo * MaterialLightMap(input);
    output.GBufferAlbedo = float4(surface.Albedo, surface.Alpha);
    output.GBufferNormal = float4(surface.Normal * 0.5 + 0.5, ZEL_PACK_LIGHTMAP_BIT_TO_NORMAL);
    output.GBufferMaterial = float4(surface.Roughness, emitted);
}
