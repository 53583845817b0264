void MaterialVisibility(MaterialPSInput input)
{
}
