#include "engine_d3d11/d3d11/basic_texture.hpp"

#include <vector>

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/texture_size.hpp"

namespace zel::inline d3d11 {
namespace {

std::vector<D3D11_SUBRESOURCE_DATA> subresources_of(const D3D11_TEXTURE2D_DESC& d, const image* images) {
    std::vector<D3D11_SUBRESOURCE_DATA> data;
    if (!images) return data;
    const std::size_t count = static_cast<std::size_t>(d.ArraySize) * d.MipLevels;
    data.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        data.push_back({images[i].pixels, static_cast<UINT>(images[i].row_pitch),
                        static_cast<UINT>(images[i].slice_pitch)});
    return data;
}

}  // namespace

basic_texture_2d::basic_texture_2d(const device_resources& resources, const D3D11_TEXTURE2D_DESC& description,
                                   const image* images)
    : basic_texture_2d(resources, description,
                       images ? subresources_of(description, images).data() : nullptr) {}

basic_texture_2d::basic_texture_2d(const device_resources& resources, const D3D11_TEXTURE2D_DESC& description,
                                   const D3D11_SUBRESOURCE_DATA* data)
    : texture_2d(resources.device().children()),
      m_native(resources.create_texture_2d(description, data)),
      m_description(description),
      m_views(std::make_shared<resource_view_manager>(resources, *this)),
      m_statistics(resources.memory_statistics()) {
    m_statistics.add(resource_kind_texture_2d, texture_bytes(m_description));
}

basic_texture_2d::~basic_texture_2d() { m_statistics.remove(resource_kind_texture_2d, texture_bytes(m_description)); }

std::shared_ptr<basic_texture_2d> make_basic_texture_2d(const device_resources& resources,
                                                        const D3D11_TEXTURE2D_DESC& description,
                                                        const image* images) {
    return std::make_shared<basic_texture_2d>(resources, description, images);
}

basic_texture_3d::basic_texture_3d(const device_resources& resources, const D3D11_TEXTURE3D_DESC& description,
                                   const D3D11_SUBRESOURCE_DATA* data)
    : texture_3d(resources.device().children()),
      m_native(resources.create_texture_3d(description, data)),
      m_description(description),
      m_views(std::make_shared<resource_view_manager>(resources, *this)),
      m_statistics(resources.memory_statistics()) {
    m_statistics.add(resource_kind_texture_3d, texture_bytes(m_description));
}

basic_texture_3d::~basic_texture_3d() { m_statistics.remove(resource_kind_texture_3d, texture_bytes(m_description)); }

}  // namespace zel::d3d11
