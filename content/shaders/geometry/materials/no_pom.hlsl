float2 MaterialParallax(MaterialPSInput input, float2 uv)
{
    return uv;
}
