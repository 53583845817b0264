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

#endif
