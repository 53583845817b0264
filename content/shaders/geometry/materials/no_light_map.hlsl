float3 MaterialLightMap(MaterialPSInput input)
{
    return 0;
}
