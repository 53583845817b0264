// Screen-space motion from the previous frame's position to this one's.
void MaterialWriteVelocity(MaterialPSInput input, inout MaterialPSOutput output)
{
    float2 current = input.CurrentClipPosition.xy / input.CurrentClipPosition.w;
    float2 previous = input.PreviousClipPosition.xy / input.PreviousClipPosition.w;
    output.Velocity = (current - previous) * float2(0.5, -0.5);
}
