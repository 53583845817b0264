float2 MaterialUV(MaterialPSInput input)
{
    return input.TexCoord;
}
