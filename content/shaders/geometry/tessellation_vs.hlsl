// The vertex-stage part of tessellated geometry. The generated vertex
// shader writes the control point (positions and normals in view space,
// texture coordinates by the material's features) from its own lists; the
// tessellation stages read the same members (tessellation_functions).
#ifndef TESSELLATION_VS_SHADER
#define TESSELLATION_VS_SHADER
#define ZEL_TESSELLATION_CONTROL_POINTS
#endif
