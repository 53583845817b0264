#include "engine_d3d11/d3d11/resource_view.hpp"

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11 {

basic_shader_resource_view::basic_shader_resource_view(const device_resources& resources, d3d11::resource& viewed,
                                                       const D3D11_SHADER_RESOURCE_VIEW_DESC* description)
    : basic_view_base(resources.device().children(), viewed,
                      resources.create_shader_resource_view(viewed.native_resource().get(), description),
                      description) {}

}  // namespace zel::d3d11
