#pragma once
// The views of one kind of one resource: one whole-resource view and one
// view per distinct description, each made once, on first request, while
// the cache's lock is held, so that concurrent requests share one object.
#include <memory>
#include <string>

#include "engine/zel/light_mutex.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/resource.hpp"
#include "engine_d3d11/d3d11/resource_view.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"
#include "engine_d3d11/d3d11/two_phase_cache.hpp"
#include "engine_d3d11/d3d11/view_description_order.hpp"

namespace zel::inline d3d11 {

template <class Traits>
class resource_view_cache : public synchronizable {
public:
    using view_type = typename Traits::view_type;
    using description_type = typename Traits::description_type;

    resource_view_cache(const device_resources& resources, d3d11::resource& viewed)
        : m_resources(resources), m_resource(viewed), m_views(Traits::name) {}

    // The view of `description`, or the whole-resource view for null.
    // Device failures pass through and cache nothing; an undefined
    // dimension throws before anything is made.
    std::shared_ptr<view_type> get(const description_type* description) {
        if (description) {
            // An empty map compares nothing, so an undefined dimension
            // would reach the device; ordering the key against itself
            // rejects it before any search.
            (void)view_description_less{}(*description, *description);
            return m_views.lookup(*description, [&](const description_type& key) { return make(&key); });
        }
        if (m_whole_read_only) return m_whole_read_only;
        zel::light_mutex::scoped_lock lock(m_whole_lock);
        if (!m_whole) m_whole = make(nullptr);
        return m_whole;
    }

    void synchronize() override {
        {
            zel::light_mutex::scoped_lock lock(m_whole_lock);
            if (m_whole && !m_whole_read_only) m_whole_read_only = m_whole;
        }
        m_views.synchronize();
    }

    std::size_t read_only_size() const { return m_views.read_only_size(); }
    std::size_t writable_size() const { return m_views.writable_size(); }
    const std::string& name() const { return m_views.name(); }

private:
    std::shared_ptr<view_type> make(const description_type* description) {
        const native_handle<ID3D11Resource> native = m_resource.native_resource();
        auto view = Traits::create(m_resources, native.get(), description);
        return std::make_shared<view_type>(m_resources.device().children(), m_resource, std::move(view),
                                           description);
    }

    const device_resources& m_resources;
    d3d11::resource& m_resource;
    std::shared_ptr<view_type> m_whole_read_only;
    std::shared_ptr<view_type> m_whole;
    zel::light_mutex m_whole_lock;
    detail::two_phase_cache<description_type, view_type, view_description_less> m_views;
};

struct basic_srv_cache_traits {
    using view_type = basic_shader_resource_view;
    using description_type = D3D11_SHADER_RESOURCE_VIEW_DESC;
    static constexpr const char* name = "basic_shader_resource_view";
    static auto create(const device_resources& r, ID3D11Resource* n, const description_type* d) {
        return r.create_shader_resource_view(n, d);
    }
};
struct basic_rtv_cache_traits {
    using view_type = basic_render_target_view;
    using description_type = D3D11_RENDER_TARGET_VIEW_DESC;
    static constexpr const char* name = "basic_render_target_view";
    static auto create(const device_resources& r, ID3D11Resource* n, const description_type* d) {
        return r.create_render_target_view(n, d);
    }
};
struct basic_dsv_cache_traits {
    using view_type = basic_depth_stencil_view;
    using description_type = D3D11_DEPTH_STENCIL_VIEW_DESC;
    static constexpr const char* name = "basic_depth_stencil_view";
    static auto create(const device_resources& r, ID3D11Resource* n, const description_type* d) {
        return r.create_depth_stencil_view(n, d);
    }
};
struct basic_uav_cache_traits {
    using view_type = basic_unordered_access_view;
    using description_type = D3D11_UNORDERED_ACCESS_VIEW_DESC;
    static constexpr const char* name = "basic_unordered_access_view";
    static auto create(const device_resources& r, ID3D11Resource* n, const description_type* d) {
        return r.create_unordered_access_view(n, d);
    }
};

}  // namespace zel::d3d11
