#pragma once
// A texture or buffer of the device layer: what its views are made of.
#include "engine_d3d11/d3d11/device_child.hpp"
#include "engine_d3d11/d3d11/native_handle.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class resource : public device_child {
public:
    using device_child::device_child;
    virtual native_handle<ID3D11Resource> native_resource() const = 0;
};

}  // namespace zel::d3d11
