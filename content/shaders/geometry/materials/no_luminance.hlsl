float3 MaterialLuminance(MaterialPSInput input, float2 uv, float3 normal)
{
    return 0;
}
