// The control point the tessellated vertex stage writes and the hull and
// domain stages read, and what the domain stage writes. The members follow the
// material's texture features as the engine lists the vertex outputs:
// texture detail (and plain textured and RGBA blend materials, which have no
// define) pack the texture coordinates into the w of the position and the
// displacement normal; texture blending and RGBA blend with extra UVs carry
// them in TexCoords.
#ifndef TESSELLATION_FUNCTIONS_SHADER
#define TESSELLATION_FUNCTIONS_SHADER

#if defined(ZEL_TEXTURE_DETAIL) || !(defined(ZEL_TEXTURE_BLENDING) || defined(ZEL_RGBA_BLEND_EXTRA_UVS))
#define ZEL_TESSELLATION_PACKED_TEXCOORDS
#endif

struct ControlPoint
{
#if defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
    float4 PositionInView_TexCoordX : PositionInView_TexCoordX0;
    float4 DisplacementNormal_TexCoordY : DisplacementNormal_TexCoordY0;
#else
    float3 PositionInView : PositionInView0;
    float3 DisplacementNormal : DisplacementNormal0;
    float4 TexCoords : TexCoords0;
#if defined(ZEL_TEXTURE_BLENDING)
    float4 Color_BlendFactor : Color_BlendFactor0;
#endif
#endif
#if !defined(ZEL_DEPTH_ONLY)
    float4 TangentInViewWithSign : TangentInViewWithSign0;
    float3 NormalInView : NormalInView0;
#if defined(ZEL_MOTION_VECTOR)
    float3 PreviousPositionInWorld : PreviousPositionInWorld0;
#endif
#endif
};

// What the domain stage hands to the pixel stage.
struct DomainOutput
{
    float4 Position : SV_Position;
    float3 PositionInView : PositionInView0;
    float4 TexCoords : TexCoords0;
#if defined(ZEL_TEXTURE_BLENDING)
    float4 Color_BlendFactor : Color_BlendFactor0;
#endif
#if !defined(ZEL_DEPTH_ONLY)
    float4 TangentInViewWithSign : TangentInViewWithSign0;
    float3 NormalInView : NormalInView0;
#if defined(ZEL_MOTION_VECTOR)
    float3 PreviousPositionInWorld : PreviousPositionInWorld0;
#endif
#endif
};

float3 ControlPointPosition(ControlPoint p)
{
#if defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
    return p.PositionInView_TexCoordX.xyz;
#else
    return p.PositionInView;
#endif
}

float3 ControlPointDisplacementNormal(ControlPoint p)
{
#if defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
    return p.DisplacementNormal_TexCoordY.xyz;
#else
    return p.DisplacementNormal;
#endif
}

// Both texture coordinate sets; the packed form has only the first.
float4 ControlPointTexCoords(ControlPoint p)
{
#if defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
    return float4(p.PositionInView_TexCoordX.w, p.DisplacementNormal_TexCoordY.w, 0, 0);
#else
    return p.TexCoords;
#endif
}

// The flat point projected onto the tangent plane of a corner.
float3 ProjectOntoTangentPlane(float3 flat, float3 corner, float3 normal)
{
    float3 n = normalize(normal);
    return flat - dot(flat - corner, n) * n;
}

DomainOutput FinishDomainOutput(DomainOutput output, float3 positionInView)
{
    output.PositionInView = positionInView;
    output.Position = mul(ViewConstants.ViewToViewClipMatrix, float4(positionInView, 1));
    return output;
}

#endif
