#include "engine_d3d11/d3d11/resource_view_manager.hpp"

namespace zel::inline d3d11 {

resource_view_manager::resource_view_manager(const device_resources& resources, d3d11::resource& viewed)
    : m_caches(std::make_unique<caches>(resources, viewed)) {}

std::shared_ptr<depth_stencil_view> resource_view_manager::get_depth_stencil_view(
    const D3D11_DEPTH_STENCIL_VIEW_DESC* d) {
    return m_caches->depth_stencil.get(d);
}
std::shared_ptr<render_target_view> resource_view_manager::get_render_target_view(
    const D3D11_RENDER_TARGET_VIEW_DESC* d) {
    return m_caches->render_target.get(d);
}
std::shared_ptr<shader_resource_view> resource_view_manager::get_shader_resource_view(
    const D3D11_SHADER_RESOURCE_VIEW_DESC* d) {
    return m_caches->shader_resource.get(d);
}
std::shared_ptr<unordered_access_view> resource_view_manager::get_unordered_access_view(
    const D3D11_UNORDERED_ACCESS_VIEW_DESC* d) {
    return m_caches->unordered_access.get(d);
}

void resource_view_manager::synchronize() {
    m_caches->shader_resource.synchronize();
    m_caches->render_target.synchronize();
    m_caches->depth_stencil.synchronize();
    m_caches->unordered_access.synchronize();
}

}  // namespace zel::d3d11
