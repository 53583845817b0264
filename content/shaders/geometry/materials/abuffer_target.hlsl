#ifndef ZEL_ABUFFER_TARGET_DECLARED
#define ZEL_ABUFFER_TARGET_DECLARED
RWTexture2D<uint> AbufferTarget : register(ZEL_REGISTER_UAV_VISIBILITY_FUNCTION, ZEL_REGISTER_SPACE_VISIBILITY_FUNCTION_AND_ABUFFER_OIT);
#endif

uint PackColour(float4 colour)
{
    uint4 c = uint4(saturate(colour) * 255.0 + 0.5);
    return c.r | (c.g << 8) | (c.b << 16) | (c.a << 24);
}
