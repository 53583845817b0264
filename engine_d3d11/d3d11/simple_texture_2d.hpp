#pragma once
// 2D textures wrapped around a native texture made elsewhere (a file
// loader, a swap chain). Only allocated_texture_2d counts in the memory
// statistics.
#include <memory>

#include "engine_d3d11/d3d11/resource_view_manager.hpp"
#include "engine_d3d11/d3d11/texture.hpp"

namespace zel::inline d3d11 {

class simple_texture_2d : public texture_2d {
public:
    // Makes no views: `views` answers null.
    simple_texture_2d(const d3d11::device& owner, zel::com_ptr<ID3D11Texture2D> native);

    resource_view_manager* views() const override { return m_views.get(); }
    zel::com_ptr<ID3D11Texture2D> native() const override { return m_native; }
    const D3D11_TEXTURE2D_DESC& description() const override { return m_description; }

protected:
    zel::com_ptr<ID3D11Texture2D> m_native;
    D3D11_TEXTURE2D_DESC m_description{};
    std::unique_ptr<resource_view_manager> m_views;
};

class allocated_texture_2d final : public simple_texture_2d {
public:
    allocated_texture_2d(const device_resources& resources, resource_memory_statistics& statistics,
                         zel::com_ptr<ID3D11Texture2D> native);
    ~allocated_texture_2d() override;

private:
    resource_memory_statistics& m_statistics;
};

class simple_shared_texture_2d : public texture_2d {
public:
    simple_shared_texture_2d(const d3d11::device& owner, zel::com_ptr<ID3D11Texture2D> native);

    resource_view_manager* views() const override { return m_views.get(); }
    zel::com_ptr<ID3D11Texture2D> native() const override { return m_native; }
    const D3D11_TEXTURE2D_DESC& description() const override { return m_description; }

protected:
    zel::com_ptr<ID3D11Texture2D> m_native;
    D3D11_TEXTURE2D_DESC m_description{};
    std::shared_ptr<resource_view_manager> m_views;
};

class shared_texture_2d final : public simple_shared_texture_2d {
public:
    shared_texture_2d(const device_resources& resources, zel::com_ptr<ID3D11Texture2D> native);
};

}  // namespace zel::d3d11
