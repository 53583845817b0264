#pragma once
// One depth-stencil view made by the device, with the description it was
// made from; handed back to the device when the object goes.
#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

class owned_depth_stencil_view {
public:
    // Without a description the view takes the resource's own format and
    // dimension: a 2-D view of mip 0 in the resource's format.
    owned_depth_stencil_view(device& device, const native_resource& resource, const depth_stencil_view_desc* desc);
    ~owned_depth_stencil_view();
    owned_depth_stencil_view(const owned_depth_stencil_view&) = delete;
    owned_depth_stencil_view& operator=(const owned_depth_stencil_view&) = delete;

    const native_descriptor_table& view() const { return m_view; }
    const depth_stencil_view_desc& description() const { return m_desc; }
    bool has_description() const { return !m_no_description; }

private:
    device* m_device;
    native_descriptor_table m_view;
    depth_stencil_view_desc m_desc;
    bool m_no_description;
};

}  // namespace zel::graphics
