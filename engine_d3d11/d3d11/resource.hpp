#pragma once
// A texture or buffer of the device layer: what its views are made of.
#include <cstdint>

#include "engine_d3d11/d3d11/device_child.hpp"
#include "engine_d3d11/d3d11/native_handle.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_context;
class resource_view_manager;

class resource : public device_child {
public:
    using device_child::device_child;
    // The D3D11_RESOURCE_DIMENSION value: 1 buffers, 3 2D textures, 4 volumes.
    virtual std::int32_t dimension() const = 0;
    // Null for resources that make no views.
    virtual resource_view_manager* views() const = 0;
    virtual native_handle<ID3D11Resource> native_resource() const = 0;

    // Copies the whole source into this resource on the context (the
    // context's CopyResource, this resource the destination).
    void copy_from(const resource& source, device_context& context) const;
};

}  // namespace zel::d3d11
