// Hull and domain stages of tessellated quads (patches of four control
// points, corners in the order (0,0), (1,0), (1,1), (0,1)). Entry points HS
// and DS.

struct QuadPatchConstants
{
    float Edges[4] : SV_TessFactor;
    float Inside[2] : SV_InsideTessFactor;
};

QuadPatchConstants QuadPatchFactors(InputPatch<ControlPoint, 4> patch)
{
    QuadPatchConstants result;
    float3 positions[4];
    float3 normals[4];
    for (uint i = 0; i < 4; ++i)
    {
        positions[i] = ControlPointPosition(patch[i]);
        normals[i] = ControlPointDisplacementNormal(patch[i]);
    }
    // Edges u = 0, v = 0, u = 1, v = 1.
    result.Edges[0] = EdgeTessellationFactor(positions[3], positions[0]);
    result.Edges[1] = EdgeTessellationFactor(positions[0], positions[1]);
    result.Edges[2] = EdgeTessellationFactor(positions[1], positions[2]);
    result.Edges[3] = EdgeTessellationFactor(positions[2], positions[3]);
    result.Inside[0] = max(result.Edges[1], result.Edges[3]);
    result.Inside[1] = max(result.Edges[0], result.Edges[2]);
    if (PatchFacesAway(positions, normals, 4))
    {
        result.Edges[0] = result.Edges[1] = result.Edges[2] = result.Edges[3] = 0;
        result.Inside[0] = result.Inside[1] = 0;
    }
    return result;
}

[domain("quad")]
[partitioning("fractional_odd")]
[outputtopology("triangle_cw")]
[outputcontrolpoints(4)]
[patchconstantfunc("QuadPatchFactors")]
ControlPoint HS(InputPatch<ControlPoint, 4> patch, uint id : SV_OutputControlPointID)
{
    return patch[id];
}

[domain("quad")]
DomainOutput DS(QuadPatchConstants constants, float2 uv : SV_DomainLocation, const OutputPatch<ControlPoint, 4> patch)
{
    DomainOutput output = (DomainOutput)0;
    float weights[4] = {(1 - uv.x) * (1 - uv.y), uv.x * (1 - uv.y), uv.x * uv.y, (1 - uv.x) * uv.y};
    float3 flat = 0;
    float3 displacementNormal = 0;
    float4 texCoords = 0;
    for (uint i = 0; i < 4; ++i)
    {
        flat += weights[i] * ControlPointPosition(patch[i]);
        displacementNormal += weights[i] * ControlPointDisplacementNormal(patch[i]);
        texCoords += weights[i] * ControlPointTexCoords(patch[i]);
#if !defined(ZEL_DEPTH_ONLY)
        output.TangentInViewWithSign += weights[i] * patch[i].TangentInViewWithSign;
        output.NormalInView += weights[i] * patch[i].NormalInView;
#if defined(ZEL_MOTION_VECTOR)
        output.PreviousPositionInWorld += weights[i] * patch[i].PreviousPositionInWorld;
#endif
#endif
#if defined(ZEL_TEXTURE_BLENDING) && !defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
        output.Color_BlendFactor += weights[i] * patch[i].Color_BlendFactor;
#endif
    }
#if !defined(ZEL_DEPTH_ONLY)
    output.NormalInView = normalize(output.NormalInView);
#endif
    float blendFactor = 0;
#if defined(ZEL_TEXTURE_BLENDING) && !defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
    blendFactor = output.Color_BlendFactor.w;
#endif
    float3 position = flat;
#if defined(ZEL_PHONG_TESSELLATION)
    float3 curved = 0;
    for (uint c = 0; c < 4; ++c)
        curved += weights[c] * ProjectOntoTangentPlane(flat, ControlPointPosition(patch[c]),
                                                       ControlPointDisplacementNormal(patch[c]));
    position = lerp(flat, curved, 0.75);
#endif
    position = DisplaceTessellatedPoint(position, displacementNormal, texCoords, blendFactor);
    output.TexCoords = texCoords;
    return FinishDomainOutput(output, position);
}
