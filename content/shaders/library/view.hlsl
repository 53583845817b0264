// View helpers shared by the scene's vertex stages. Put in front of
// view_constants, which declares the view constant block itself.
#ifndef VIEW_SHADER
#define VIEW_SHADER

// The bitangent of a tangent frame whose tangent carries its handedness in
// w (+1 or -1).
void CreateTBNvectors(float3 normal, float4 tangentWithSign, out float3 bitangent)
{
    bitangent = cross(normal, tangentWithSign.xyz) * tangentWithSign.w;
}

#endif
