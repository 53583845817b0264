// The per-view constant block every scene shader reads: matrices, clip
// planes, target size and projection-derived scale/bias pairs. A source
// that defines the VIEW register (and optionally its register space) gets
// the declaration
//   ConstantBuffer<ViewConstantsStruct> ViewConstants : register(b<n>);
// from here; others declare it themselves. Transform with the matrix on the
// left:
//   mul(ViewConstants.WorldToViewClipMatrix, float4(position, 1))
// The member order and types fix the offsets the engine writes; keep them in
// step with the engine's view constant block.
#ifndef VIEW_CONSTANTS_SHADER
#define VIEW_CONSTANTS_SHADER

struct ViewConstantsStruct
{
    row_major float4x4 WorldToViewMatrix;
    row_major float4x4 PreviousWorldToViewMatrix;
    row_major float4x4 ViewToWorldMatrix;
    row_major float4x4 WorldToViewClipMatrix;
    row_major float4x4 PreviousWorldToViewClipMatrix;
    row_major float4x4 ViewToViewClipMatrix;
    row_major float4x4 ViewClipToViewMatrix;
    row_major float4x4 TargetToViewMatrix;
    row_major float4x4 ViewToTargetMatrix;
    row_major float4x4 TargetToWorldMatrix;
    row_major float4x4 WorldToTargetMatrix;
    float4 LeftViewClipPlane;
    float4 RightViewClipPlane;
    float4 BottomViewClipPlane;
    float4 TopViewClipPlane;
    float2 TargetSize;
    float2 OneOverTargetSize;
    float2 ZProjection;
    float3 EyePositionInWorld;
    float3 PreviousEyePositionInWorld;
    float ViewHeightToTexelsScale;
    float2 ViewDistanceToWScaleBias;
    float2 ViewZNormalizationScaleBias;
    row_major float4x4 NoJitterWorldToViewClipMatrix;
    row_major float4x4 NoJitterPreviousWorldToViewClipMatrix;
    row_major float4x4 NoJitterViewToViewClipMatrix;
    row_major float4x4 NoJitterTargetToViewMatrix;
    float2 ProjectedPixelSize;
    float FocalPlaneDistance;
};

#if defined(ZEL_REGISTER_CBV_VIEW)
#if defined(ZEL_REGISTER_SPACE_VIEW)
ConstantBuffer<ViewConstantsStruct> ViewConstants : register(ZEL_REGISTER_CBV_VIEW, ZEL_REGISTER_SPACE_VIEW);
#else
ConstantBuffer<ViewConstantsStruct> ViewConstants : register(ZEL_REGISTER_CBV_VIEW);
#endif
#endif

#endif
