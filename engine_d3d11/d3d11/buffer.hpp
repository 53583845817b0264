#pragma once
// GPU buffers of the device layer: the abstract buffer renderers bind, the
// buffer wrapped around a native buffer, and the buffer made from a
// description that counts in the device's memory statistics while it lives.
#include <cstdint>
#include <memory>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/resource.hpp"
#include "engine_d3d11/d3d11/resource_view_manager.hpp"

namespace zel::inline d3d11 {

class device_resources;

class buffer : public resource {
public:
    using resource::resource;
    std::int32_t dimension() const override { return D3D11_RESOURCE_DIMENSION_BUFFER; }
    native_handle<ID3D11Resource> native_resource() const override { return {native().get(), {}}; }
    virtual zel::com_ptr<ID3D11Buffer> native() const = 0;
    // As the native buffer reports it after creation.
    virtual const D3D11_BUFFER_DESC& description() const = 0;
};

class simple_buffer : public buffer {
public:
    // Reads the description back from the native buffer and attaches a view
    // manager for it.
    simple_buffer(const device_resources& resources, zel::com_ptr<ID3D11Buffer> native);
    ~simple_buffer() override;

    resource_view_manager* views() const override { return m_views.get(); }
    zel::com_ptr<ID3D11Buffer> native() const override { return m_native; }
    const D3D11_BUFFER_DESC& description() const override { return m_description; }

private:
    zel::com_ptr<ID3D11Buffer> m_native;
    D3D11_BUFFER_DESC m_description{};
    std::unique_ptr<resource_view_manager> m_views;
};

class basic_buffer final : public simple_buffer {
public:
    // Creates the native buffer (its diagnostics are thrown on failure and
    // nothing is counted), then counts it as a "buffer_resource".
    basic_buffer(const device_resources& resources, const D3D11_BUFFER_DESC& description,
                 const D3D11_SUBRESOURCE_DATA* data);
    ~basic_buffer() override;

private:
    resource_memory_statistics& m_statistics;
};

std::shared_ptr<basic_buffer> make_basic_buffer(const device_resources& resources, const D3D11_BUFFER_DESC& description,
                                                const D3D11_SUBRESOURCE_DATA* data = nullptr);

}  // namespace zel::d3d11
