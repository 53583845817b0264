// RGBA blending: the channel weights of the blend map choose between up to
// four diffuse and normal textures.
float4 RgbaBlendWeights(float4 texel)
{
    float total = max(dot(texel, 1.0), 0.0001);
    return texel / total;
}
