#pragma once
// The register defines in front of every generated material shader: the
// material's texture, sampler and constant-buffer registers and the
// register spaces of the lighting resources. The G-buffer pass binds the
// parallax height texture and none of the forward-lighting spaces.
#include <string>

namespace zel::graphics::assets {

std::string gbuffer_material_defines();
std::string material_defines();

}  // namespace zel::graphics::assets
