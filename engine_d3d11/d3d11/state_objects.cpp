#include "engine_d3d11/d3d11/state_objects.hpp"

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11 {

rasterizer_state::rasterizer_state(const device_resources& resources, const D3D11_RASTERIZER_DESC& desc)
    : device_child(resources.device().children()), m_native(resources.create_rasterizer_state(desc)), m_desc(desc) {}

depth_stencil_state::depth_stencil_state(const device_resources& resources, const D3D11_DEPTH_STENCIL_DESC& desc)
    : device_child(resources.device().children()),
      m_native(resources.create_depth_stencil_state(desc)),
      m_desc(desc) {}

blend_state::blend_state(const device_resources& resources, const D3D11_BLEND_DESC& desc)
    : device_child(resources.device().children()), m_native(resources.create_blend_state(desc)), m_desc(desc) {}

}  // namespace zel::d3d11
