#include "engine_d3d11/d3d11/simple_texture_2d.hpp"

#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/texture_size.hpp"

namespace zel::inline d3d11 {

simple_texture_2d::simple_texture_2d(const d3d11::device& owner, zel::com_ptr<ID3D11Texture2D> native)
    : texture_2d(owner.children()), m_native(std::move(native)) {
    m_native->GetDesc(&m_description);
}

allocated_texture_2d::allocated_texture_2d(const device_resources& resources, resource_memory_statistics& statistics,
                                           zel::com_ptr<ID3D11Texture2D> native)
    : simple_texture_2d(resources.device(), std::move(native)), m_statistics(statistics) {
    m_views = std::make_unique<resource_view_manager>(resources, *this);
    m_statistics.add(resource_kind_texture_2d, texture_bytes(m_description));
}

allocated_texture_2d::~allocated_texture_2d() {
    m_statistics.remove(resource_kind_texture_2d, texture_bytes(m_description));
}

simple_shared_texture_2d::simple_shared_texture_2d(const d3d11::device& owner, zel::com_ptr<ID3D11Texture2D> native)
    : texture_2d(owner.children()), m_native(std::move(native)) {
    m_native->GetDesc(&m_description);
}

shared_texture_2d::shared_texture_2d(const device_resources& resources, zel::com_ptr<ID3D11Texture2D> native)
    : simple_shared_texture_2d(resources.device(), std::move(native)) {
    m_views = std::make_shared<resource_view_manager>(resources, *this);
}

}  // namespace zel::d3d11
