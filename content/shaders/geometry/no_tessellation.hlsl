// The vertex-stage part of geometry drawn as plain triangles: the generated
// vertex shader writes the material pixel shader's inputs directly. With
// vertex displacement, the displacement functions of tessellation_resources
// follow the engine's define.
#ifndef NO_TESSELLATION_SHADER
#define NO_TESSELLATION_SHADER
#define ZEL_NO_TESSELLATION
#endif
