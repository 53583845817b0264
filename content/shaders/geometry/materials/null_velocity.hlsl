void MaterialWriteVelocity(MaterialPSInput input, inout MaterialPSOutput output)
{
}
