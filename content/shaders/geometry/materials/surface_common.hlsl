// The parts of surface shading that several surfaces share: double-sided
// normals, detail texturing and RGBA blending.
float3 FaceNormal(MaterialPSInput input, float3 n)
{
#ifdef ZEL_DOUBLE_SIDED
    if (!input.IsFrontFace)
        n = -n;
#endif
    return n;
}

void ApplyFeatures(MaterialPSInput input, float2 uv, inout MaterialSurface surface)
{
#ifdef ZEL_TEXTURE_DETAIL
    float4 tiling = DiffuseAndNormalWeightsAndTiling;
    float4 detail = MaterialNormalAndDiffuseDetail.Sample(SurfaceSampler, uv * tiling.z);
    float fade = saturate((length(input.WorldPosition) - FadeOutStartAndLength.x) / max(FadeOutStartAndLength.y, 0.0001));
    surface.Albedo = ApplyDiffuseDetail(surface.Albedo, detail, tiling.x * (1.0 - fade));
#endif
#ifdef ZEL_RGBA_BLEND
    float4 weights = RgbaBlendWeights(MaterialRgbaBlendMap.Sample(SurfaceSampler, uv));
#ifdef ZEL_RGBA_BLEND_EXTRA_UVS
    float2 channelUV = input.ExtraTexCoord;
#else
    float2 channelUV = uv;
#endif
    float3 albedo = 0;
    [unroll]
    for (int i = 0; i < ZEL_RGBA_BLEND_CHANNEL_COUNT; ++i)
    {
        float2 tileUV = channelUV * RgbaBlendUVTileMultiplier[i] + RgbaBlendUVOffset[i];
        albedo += weights[i] * RgbaBlendDiffuseColor[i] * MaterialRgbaDiffuse[i].Sample(SurfaceSampler, tileUV).rgb;
    }
    float3 normal = surface.Normal;
    [unroll]
    for (int j = 0; j < ZEL_RGBA_BLEND_LERP_NORMALS_COUNT; ++j)
    {
        float2 tileUV = channelUV * RgbaBlendUVTileMultiplier[j] + RgbaBlendUVOffset[j];
        float3 channelNormal = TangentToWorld(input, DecodeNormal(MaterialRgbaNormal[j].Sample(SurfaceSampler, tileUV)));
        normal = normalize(lerp(normal, channelNormal, weights[j]));
    }
    surface.Albedo = ZEL_RGBA_BLEND_CHANNEL_COUNT > 0 ? albedo : surface.Albedo;
    surface.Normal = normal;
#endif
}
