#pragma once
// Views of the device layer's resources. Each keeps its native view and a
// copy of the description it was made from; the resource it views is not
// owned (the resource owns the manager that owns the view).
#include <optional>

#include "engine_d3d11/d3d11/device_child.hpp"
#include "engine_d3d11/d3d11/native_handle.hpp"
#include "engine_d3d11/d3d11/resource.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device_resources;

class resource_view : public device_child {
public:
    using device_child::device_child;
    virtual d3d11::resource& resource() = 0;
    virtual const d3d11::resource& resource() const = 0;
};

class shader_resource_view : public resource_view {
public:
    using resource_view::resource_view;
    // The view's own pointer in the borrowed part.
    virtual native_handle<ID3D11ShaderResourceView> native() const = 0;
};

class render_target_view : public resource_view {
public:
    using resource_view::resource_view;
    virtual ID3D11RenderTargetView* native() const = 0;
    // The description the view was made from; null for the whole-resource view.
    virtual const D3D11_RENDER_TARGET_VIEW_DESC* description() const = 0;
};

class depth_stencil_view : public resource_view {
public:
    using resource_view::resource_view;
    virtual ID3D11DepthStencilView* native() const = 0;
};

class unordered_access_view : public resource_view {
public:
    using resource_view::resource_view;
    virtual ID3D11UnorderedAccessView* native() const = 0;
};

namespace detail {

// The state every concrete view shares.
template <class Kind, class Native, class Description>
class basic_view_base : public Kind {
public:
    basic_view_base(device_child_collection& children, d3d11::resource& viewed, zel::com_ptr<Native> native,
                    const Description* description)
        : Kind(children), m_resource(viewed), m_native(std::move(native)) {
        if (description) m_description = *description;
    }
    d3d11::resource& resource() override { return m_resource; }
    const d3d11::resource& resource() const override { return m_resource; }
    bool has_description() const { return m_description.has_value(); }

protected:
    const Description* stored_description() const { return m_description ? &*m_description : nullptr; }

    d3d11::resource& m_resource;
    zel::com_ptr<Native> m_native;
    std::optional<Description> m_description;
};

}  // namespace detail

class basic_shader_resource_view final
    : public detail::basic_view_base<shader_resource_view, ID3D11ShaderResourceView,
                                     D3D11_SHADER_RESOURCE_VIEW_DESC> {
public:
    using basic_view_base::basic_view_base;
    // Makes its native view at once, without any cache; device failures
    // pass through as function_error.
    basic_shader_resource_view(const device_resources& resources, d3d11::resource& viewed,
                               const D3D11_SHADER_RESOURCE_VIEW_DESC* description);
    native_handle<ID3D11ShaderResourceView> native() const override { return {m_native.get(), {}}; }
};

class basic_render_target_view final
    : public detail::basic_view_base<render_target_view, ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC> {
public:
    using basic_view_base::basic_view_base;
    ID3D11RenderTargetView* native() const override { return m_native.get(); }
    const D3D11_RENDER_TARGET_VIEW_DESC* description() const override { return stored_description(); }
};

class basic_depth_stencil_view final
    : public detail::basic_view_base<depth_stencil_view, ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC> {
public:
    using basic_view_base::basic_view_base;
    ID3D11DepthStencilView* native() const override { return m_native.get(); }
};

class basic_unordered_access_view final
    : public detail::basic_view_base<unordered_access_view, ID3D11UnorderedAccessView,
                                     D3D11_UNORDERED_ACCESS_VIEW_DESC> {
public:
    using basic_view_base::basic_view_base;
    ID3D11UnorderedAccessView* native() const override { return m_native.get(); }
};

}  // namespace zel::d3d11
