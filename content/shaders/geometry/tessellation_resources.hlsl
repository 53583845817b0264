// What tessellated geometry reads besides the view: the TESSELLATION
// constant block, the displacement maps and their sampler, and the
// displacement along the displacement normal. Also written into vertex
// shaders that displace in the vertex stage. The block's members and order
// fix the offsets the engine writes; keep them in step with it.
#ifndef TESSELLATION_RESOURCES_SHADER
#define TESSELLATION_RESOURCES_SHADER

cbuffer TessellationConstants : register(ZEL_REGISTER_CBV_TESSELLATION)
{
    float TessellationEdgesPerScreenHeight;
    float TessellationTargetEdgeLength;
    float DisplacementScale;
    float DisplacementBias;
    float DisplacementMapStepThreshold;
    float3 TessellationDistancePoint;
    float BackFaceBoundConstant;
    float4x4 CameraWorldToViewTransform;
    float3 CameraViewToViewClipM11AndViewDistanceToWScaleBias;
};

Texture2D<float> DisplacementMap : register(ZEL_REGISTER_SRV_DISPLACEMENT);
Texture2D<float> DisplacementMap1 : register(ZEL_REGISTER_SRV_DISPLACEMENT1);
Texture2D<float> AshwalkerDisplacementMap : register(ZEL_REGISTER_SRV_ASHWALKER_DISPLACEMENT);
SamplerState DisplacementSampler : register(ZEL_REGISTER_SAMPLER_DISPLACEMENT);

float DisplacementHeight(float2 texCoord, float mipLevel)
{
    return DisplacementMap.SampleLevel(DisplacementSampler, texCoord, mipLevel) * DisplacementScale + DisplacementBias;
}

float3 DisplacePosition(float3 position, float3 displacementNormal, float2 texCoord)
{
    return position + displacementNormal * DisplacementHeight(texCoord, 0);
}

// Two blended layers: the first map at xy, the second at zw, mixed by the
// blend factor.
float3 DisplacePosition(float3 position, float3 displacementNormal, float4 texCoords, float blendFactor)
{
    float first = DisplacementMap.SampleLevel(DisplacementSampler, texCoords.xy, 0);
    float second = DisplacementMap1.SampleLevel(DisplacementSampler, texCoords.zw, 0);
    float height = lerp(first, second, blendFactor) * DisplacementScale + DisplacementBias;
    return position + displacementNormal * height;
}

// What the hull and domain stages compute from the block; only texts
// composed for those stages define the maximum factor.
#if defined(ZEL_MAX_TESSELLATION_FACTOR)

// The factor of an edge between two view-space points: its projected length
// on screen over the target edge length, from 1 to the maximum factor.
float EdgeTessellationFactor(float3 a, float3 b)
{
    float3 middle = 0.5 * (a + b);
    float w = max(abs(middle.z) * CameraViewToViewClipM11AndViewDistanceToWScaleBias.y +
                      CameraViewToViewClipM11AndViewDistanceToWScaleBias.z, 1e-4);
    float projected = distance(a, b) * CameraViewToViewClipM11AndViewDistanceToWScaleBias.x / w;
    return clamp(0.5 * projected * TessellationEdgesPerScreenHeight, 1.0, ZEL_MAX_TESSELLATION_FACTOR);
}

// A patch whose every corner faces away from the eye by more than the bound
// angle is not drawn; double-sided materials keep every patch.
bool PatchFacesAway(float3 positions[4], float3 normals[4], uint count)
{
#if defined(ZEL_DOUBLE_SIDED)
    return false;
#else
    float facing = -1.0;
    for (uint i = 0; i < count; ++i)
        facing = max(facing, dot(normalize(-positions[i]), normalize(normals[i])));
    return facing < BackFaceBoundConstant;
#endif
}

// Moves an interpolated point along the interpolated displacement normal by
// the displacement map (detail tessellation), or leaves it (phong
// tessellation curves the surface instead).
float3 DisplaceTessellatedPoint(float3 position, float3 displacementNormal, float4 texCoords, float blendFactor)
{
#if defined(ZEL_DETAIL_TESSELLATION)
#if defined(ZEL_TEXTURE_BLENDING)
    return DisplacePosition(position, normalize(displacementNormal), texCoords, blendFactor);
#else
    return DisplacePosition(position, normalize(displacementNormal), texCoords.xy);
#endif
#else
    return position;
#endif
}

#endif

#endif
