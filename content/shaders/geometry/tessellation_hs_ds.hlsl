// Hull and domain stages of tessellated triangles (patches of three control
// points). Entry points HS and DS.

struct TrianglePatchConstants
{
    float Edges[3] : SV_TessFactor;
    float Inside : SV_InsideTessFactor;
};

TrianglePatchConstants TrianglePatchFactors(InputPatch<ControlPoint, 3> patch)
{
    TrianglePatchConstants result;
    float3 positions[4];
    float3 normals[4];
    for (uint i = 0; i < 3; ++i)
    {
        positions[i] = ControlPointPosition(patch[i]);
        normals[i] = ControlPointDisplacementNormal(patch[i]);
    }
    positions[3] = positions[0];
    normals[3] = normals[0];
    // Edge i lies opposite corner i.
    result.Edges[0] = EdgeTessellationFactor(positions[1], positions[2]);
    result.Edges[1] = EdgeTessellationFactor(positions[2], positions[0]);
    result.Edges[2] = EdgeTessellationFactor(positions[0], positions[1]);
    result.Inside = max(result.Edges[0], max(result.Edges[1], result.Edges[2]));
    if (PatchFacesAway(positions, normals, 3))
    {
        result.Edges[0] = result.Edges[1] = result.Edges[2] = 0;
        result.Inside = 0;
    }
    return result;
}

[domain("tri")]
[partitioning("fractional_odd")]
[outputtopology("triangle_cw")]
[outputcontrolpoints(3)]
[patchconstantfunc("TrianglePatchFactors")]
ControlPoint HS(InputPatch<ControlPoint, 3> patch, uint id : SV_OutputControlPointID)
{
    return patch[id];
}

[domain("tri")]
DomainOutput DS(TrianglePatchConstants constants, float3 weights : SV_DomainLocation,
                const OutputPatch<ControlPoint, 3> patch)
{
    DomainOutput output = (DomainOutput)0;
    float3 flat = 0;
    float3 displacementNormal = 0;
    float4 texCoords = 0;
    for (uint i = 0; i < 3; ++i)
    {
        flat += weights[i] * ControlPointPosition(patch[i]);
        displacementNormal += weights[i] * ControlPointDisplacementNormal(patch[i]);
        texCoords += weights[i] * ControlPointTexCoords(patch[i]);
    }
    float blendFactor = 0;
#if defined(ZEL_TEXTURE_BLENDING) && !defined(ZEL_TESSELLATION_PACKED_TEXCOORDS)
    output.Color_BlendFactor = weights.x * patch[0].Color_BlendFactor + weights.y * patch[1].Color_BlendFactor +
                               weights.z * patch[2].Color_BlendFactor;
    blendFactor = output.Color_BlendFactor.w;
#endif
#if !defined(ZEL_DEPTH_ONLY)
    output.TangentInViewWithSign = weights.x * patch[0].TangentInViewWithSign +
                                   weights.y * patch[1].TangentInViewWithSign +
                                   weights.z * patch[2].TangentInViewWithSign;
    output.NormalInView = normalize(weights.x * patch[0].NormalInView + weights.y * patch[1].NormalInView +
                                    weights.z * patch[2].NormalInView);
#if defined(ZEL_MOTION_VECTOR)
    output.PreviousPositionInWorld = weights.x * patch[0].PreviousPositionInWorld +
                                     weights.y * patch[1].PreviousPositionInWorld +
                                     weights.z * patch[2].PreviousPositionInWorld;
#endif
#endif
    float3 position = flat;
#if defined(ZEL_PHONG_TESSELLATION)
    // Phong tessellation: blend the corners' tangent-plane projections.
    float3 curved = 0;
    for (uint c = 0; c < 3; ++c)
        curved += weights[c] * ProjectOntoTangentPlane(flat, ControlPointPosition(patch[c]),
                                                       ControlPointDisplacementNormal(patch[c]));
    position = lerp(flat, curved, 0.75);
#endif
    position = DisplaceTessellatedPoint(position, displacementNormal, texCoords, blendFactor);
    output.TexCoords = texCoords;
    return FinishDomainOutput(output, position);
}
