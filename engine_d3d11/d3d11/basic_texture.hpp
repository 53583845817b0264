#pragma once
// Textures created from a description, owning their native texture and
// views, and counted in the device's memory statistics while they live.
#include <memory>

#include "engine_d3d11/d3d11/image.hpp"
#include "engine_d3d11/d3d11/resource_view_manager.hpp"
#include "engine_d3d11/d3d11/texture.hpp"

namespace zel::inline d3d11 {

class basic_texture_2d final : public texture_2d {
public:
    // `images` is null or ArraySize x MipLevels records, array slice major.
    basic_texture_2d(const device_resources& resources, const D3D11_TEXTURE2D_DESC& description,
                     const image* images);
    basic_texture_2d(const device_resources& resources, const D3D11_TEXTURE2D_DESC& description,
                     const D3D11_SUBRESOURCE_DATA* data);
    ~basic_texture_2d() override;

    resource_view_manager* views() const override { return m_views.get(); }
    zel::com_ptr<ID3D11Texture2D> native() const override { return m_native; }
    const D3D11_TEXTURE2D_DESC& description() const override { return m_description; }

private:
    zel::com_ptr<ID3D11Texture2D> m_native;
    D3D11_TEXTURE2D_DESC m_description;
    std::shared_ptr<resource_view_manager> m_views;
    resource_memory_statistics& m_statistics;
};

std::shared_ptr<basic_texture_2d> make_basic_texture_2d(const device_resources& resources,
                                                        const D3D11_TEXTURE2D_DESC& description,
                                                        const image* images);

class basic_texture_3d final : public texture_3d {
public:
    basic_texture_3d(const device_resources& resources, const D3D11_TEXTURE3D_DESC& description,
                     const D3D11_SUBRESOURCE_DATA* data);
    ~basic_texture_3d() override;

    resource_view_manager* views() const override { return m_views.get(); }
    zel::com_ptr<ID3D11Texture3D> native() const override { return m_native; }
    const D3D11_TEXTURE3D_DESC& description() const override { return m_description; }

private:
    zel::com_ptr<ID3D11Texture3D> m_native;
    D3D11_TEXTURE3D_DESC m_description;
    std::shared_ptr<resource_view_manager> m_views;
    resource_memory_statistics& m_statistics;
};

}  // namespace zel::d3d11
