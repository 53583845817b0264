#ifndef ZEL_ABUFFER_TARGET_DECLARED
#define ZEL_ABUFFER_TARGET_DECLARED
RWTexture2D<uint> AbufferTarget : register(ZEL_REGISTER_UAV_VISIBILITY_FUNCTION, ZEL_REGISTER_SPACE_VISIBILITY_FUNCTION_AND_ABUFFER_OIT);
#endif

// The visibility function keeps the nearest depth per pixel.
void MaterialVisibility(MaterialPSInput input)
{
    uint original;
    InterlockedMax(AbufferTarget[uint2(input.Position.xy)], asuint(input.Position.z), original);
}
