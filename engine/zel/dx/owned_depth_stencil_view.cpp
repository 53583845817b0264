#include "engine/zel/dx/owned_depth_stencil_view.hpp"

namespace zel::graphics {
namespace {

// The view asked for when the owner gives no description: 2-D, mip 0,
// format 0 (the resource's own).
depth_stencil_view_desc default_view() {
    depth_stencil_view_desc d;
    d.format = 0;
    d.dimension = view_texture_2d;
    return d;
}

}  // namespace

owned_depth_stencil_view::owned_depth_stencil_view(device& device, const native_resource& resource,
                                                   const depth_stencil_view_desc* desc)
    : m_device(&device),
      m_view(device.create_depth_stencil_view(resource, desc ? *desc : default_view())),
      m_desc(desc ? *desc : depth_stencil_view_desc{0, 0, 0, 0, 0, 0}),
      m_no_description(desc == nullptr) {}

owned_depth_stencil_view::~owned_depth_stencil_view() { m_device->destroy_depth_stencil_view(m_view); }

}  // namespace zel::graphics
