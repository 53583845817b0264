#pragma once
// The textures renderers hold: the native texture, its description and the
// views made of it.
#include "engine_d3d11/d3d11/resource.hpp"

namespace zel::inline d3d11 {

class device_context;

class texture_2d : public resource {
public:
    using resource::resource;
    std::int32_t dimension() const override { return D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    native_handle<ID3D11Resource> native_resource() const override { return {native().get(), {}}; }
    virtual zel::com_ptr<ID3D11Texture2D> native() const = 0;
    virtual const D3D11_TEXTURE2D_DESC& description() const = 0;
};

class texture_3d : public resource {
public:
    using resource::resource;
    std::int32_t dimension() const override { return D3D11_RESOURCE_DIMENSION_TEXTURE3D; }
    native_handle<ID3D11Resource> native_resource() const override { return {native().get(), {}}; }
    virtual zel::com_ptr<ID3D11Texture3D> native() const = 0;
    virtual const D3D11_TEXTURE3D_DESC& description() const = 0;
};

}  // namespace zel::d3d11
