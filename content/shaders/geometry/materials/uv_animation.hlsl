// The flip-book tile of an animated atlas.
float2 MaterialUV(MaterialPSInput input)
{
    return input.TexCoord * UVScale + UVOffset;
}
