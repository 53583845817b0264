#pragma once
// The three immutable fixed-function state kinds: each owns its native
// state object and a copy of the description it was made from.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_resources;

// Creation failures propagate the creation wrappers' function_error.
class rasterizer_state : public device_child {
public:
    rasterizer_state(const device_resources& resources, const D3D11_RASTERIZER_DESC& desc);
    ID3D11RasterizerState* native() const { return m_native.get(); }
    const D3D11_RASTERIZER_DESC& desc() const { return m_desc; }

private:
    zel::com_ptr<ID3D11RasterizerState> m_native;
    D3D11_RASTERIZER_DESC m_desc;
};

class depth_stencil_state : public device_child {
public:
    depth_stencil_state(const device_resources& resources, const D3D11_DEPTH_STENCIL_DESC& desc);
    ID3D11DepthStencilState* native() const { return m_native.get(); }
    const D3D11_DEPTH_STENCIL_DESC& desc() const { return m_desc; }

private:
    zel::com_ptr<ID3D11DepthStencilState> m_native;
    D3D11_DEPTH_STENCIL_DESC m_desc;
};

class blend_state : public device_child {
public:
    blend_state(const device_resources& resources, const D3D11_BLEND_DESC& desc);
    ID3D11BlendState* native() const { return m_native.get(); }
    const D3D11_BLEND_DESC& desc() const { return m_desc; }

private:
    zel::com_ptr<ID3D11BlendState> m_native;
    D3D11_BLEND_DESC m_desc;
};

}  // namespace zel::d3d11
