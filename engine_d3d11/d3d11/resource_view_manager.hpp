#pragma once
// Every resource's views: renderers ask here instead of creating views, so
// that each distinct view of a resource is made once and shared.
#include <memory>

#include "engine_d3d11/d3d11/resource_view_cache.hpp"

namespace zel::inline d3d11 {

class resource_view_factory {
public:
    virtual ~resource_view_factory() = default;
    // Null asks for the whole-resource view.
    virtual std::shared_ptr<depth_stencil_view> get_depth_stencil_view(const D3D11_DEPTH_STENCIL_VIEW_DESC* d) = 0;
    virtual std::shared_ptr<render_target_view> get_render_target_view(const D3D11_RENDER_TARGET_VIEW_DESC* d) = 0;
    virtual std::shared_ptr<shader_resource_view> get_shader_resource_view(
        const D3D11_SHADER_RESOURCE_VIEW_DESC* d) = 0;
    virtual std::shared_ptr<unordered_access_view> get_unordered_access_view(
        const D3D11_UNORDERED_ACCESS_VIEW_DESC* d) = 0;
};

class resource_view_manager final : public resource_view_factory, public synchronizable {
public:
    resource_view_manager(const device_resources& resources, d3d11::resource& viewed);

    std::shared_ptr<depth_stencil_view> get_depth_stencil_view(const D3D11_DEPTH_STENCIL_VIEW_DESC* d) override;
    std::shared_ptr<render_target_view> get_render_target_view(const D3D11_RENDER_TARGET_VIEW_DESC* d) override;
    std::shared_ptr<shader_resource_view> get_shader_resource_view(const D3D11_SHADER_RESOURCE_VIEW_DESC* d) override;
    std::shared_ptr<unordered_access_view> get_unordered_access_view(
        const D3D11_UNORDERED_ACCESS_VIEW_DESC* d) override;
    void synchronize() override;

private:
    // Declared in creation order; destroyed unordered access first.
    struct caches {
        caches(const device_resources& r, d3d11::resource& v)
            : shader_resource(r, v), render_target(r, v), depth_stencil(r, v), unordered_access(r, v) {}
        resource_view_cache<basic_srv_cache_traits> shader_resource;
        resource_view_cache<basic_rtv_cache_traits> render_target;
        resource_view_cache<basic_dsv_cache_traits> depth_stencil;
        resource_view_cache<basic_uav_cache_traits> unordered_access;
    };
    std::unique_ptr<caches> m_caches;
};

}  // namespace zel::d3d11
