// The control point the tessellated vertex stage writes and the hull and
// domain stages read, and the tessellation factors. The members follow the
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
