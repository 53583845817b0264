#pragma once
// One shader per distinct bytecode and stage for the life of the resource
// factory. A request first interns its blob in the stage's blob set (one
// shared blob per distinct content), then looks the interned blob up, by
// identity, in the stage's two-phase shader cache, creating the shader on
// a miss inside the cache's lock: two threads asking for the same new
// bytecode get one shader. Steady-state lookups take no lock.
#include <memory>
#include <set>
#include <vector>

#include "engine/zel/light_mutex.hpp"
#include "engine_d3d11/d3d11/shader.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"
#include "engine_d3d11/d3d11/two_phase_cache.hpp"

namespace zel::inline d3d11 {

class shader_compiler;

// What a stream-output geometry shader writes: the declaration entries, up
// to four buffer strides and the rasterised stream.
struct stream_output_declaration {
    std::vector<D3D11_SO_DECLARATION_ENTRY> entries;
    std::vector<UINT> strides;
    UINT rasterized_stream = 0;
};

namespace detail {

struct shared_blob_less {
    bool operator()(const std::shared_ptr<const blob>& a, const std::shared_ptr<const blob>& b) const {
        return *a < *b;
    }
};

// One shared blob per distinct content (under the blob ordering).
class blob_set {
public:
    // The stored blob equal to `b`, storing a copy at its first request.
    std::shared_ptr<const blob> intern(const blob& b);
    // Moves the writable set into the read-only one; runs while no lookup
    // runs.
    void synchronize();
    std::size_t size() const;

private:
    using set_type = std::set<std::shared_ptr<const blob>, shared_blob_less>;
    set_type m_read_only;
    mutable zel::light_mutex m_lock;
    set_type m_writable;
};

template <class Shader>
class shader_stage_cache final
    : public synchronizable,
      public two_phase_cache<std::shared_ptr<const blob>, Shader, std::owner_less<std::shared_ptr<const blob>>> {
public:
    shader_stage_cache(zel::symbol_table& symbols, const device_resources& resources)
        : shader_stage_cache::two_phase_cache("shader_cache"), m_symbols(symbols), m_resources(resources) {}

    std::shared_ptr<Shader> get(const blob& b) {
        return this->lookup(m_blobs.intern(b), [this](const std::shared_ptr<const blob>& interned) {
            return std::make_shared<Shader>(m_symbols, m_resources, interned);
        });
    }
    void synchronize() override {
        shader_stage_cache::two_phase_cache::synchronize();
        m_blobs.synchronize();
    }
    blob_set& blobs() { return m_blobs; }

private:
    zel::symbol_table& m_symbols;
    const device_resources& m_resources;
    blob_set m_blobs;
};

}  // namespace detail

class shader_caches : public synchronizable {
public:
    shader_caches(zel::symbol_table& symbols, shader_compiler& compiler, const device_resources& resources);

    // Creation errors (reflection, native creation) pass through and leave
    // the stage cache as it was; the blob stays interned.
    std::shared_ptr<d3d11::compute_shader> compute_shader(const blob& b) { return m_compute.get(b); }
    std::shared_ptr<d3d11::domain_shader> domain_shader(const blob& b) { return m_domain.get(b); }
    std::shared_ptr<d3d11::geometry_shader> geometry_shader(const blob& b) { return m_geometry.get(b); }
    std::shared_ptr<d3d11::hull_shader> hull_shader(const blob& b) { return m_hull.get(b); }
    std::shared_ptr<d3d11::pixel_shader> pixel_shader(const blob& b) { return m_pixel.get(b); }
    std::shared_ptr<d3d11::vertex_shader> vertex_shader(const blob& b) { return m_vertex.get(b); }

    // A new geometry shader with stream output at every call, cached
    // nowhere; the blob is interned in the geometry stage's set.
    std::shared_ptr<d3d11::geometry_shader> geometry_shader_with_stream_output(
        const blob& b, const stream_output_declaration& declaration);

    // Stage caches, then their blob sets, in the order compute, domain,
    // geometry, hull, pixel, vertex.
    void synchronize() override;

    shader_compiler& compiler() const { return m_compiler; }
    detail::shader_stage_cache<d3d11::compute_shader>& compute_cache() { return m_compute; }
    detail::shader_stage_cache<d3d11::domain_shader>& domain_cache() { return m_domain; }
    detail::shader_stage_cache<d3d11::geometry_shader>& geometry_cache() { return m_geometry; }
    detail::shader_stage_cache<d3d11::hull_shader>& hull_cache() { return m_hull; }
    detail::shader_stage_cache<d3d11::pixel_shader>& pixel_cache() { return m_pixel; }
    detail::shader_stage_cache<d3d11::vertex_shader>& vertex_cache() { return m_vertex; }

private:
    zel::symbol_table& m_symbols;
    const device_resources& m_resources;
    shader_compiler& m_compiler;
    detail::shader_stage_cache<d3d11::compute_shader> m_compute;
    detail::shader_stage_cache<d3d11::domain_shader> m_domain;
    detail::shader_stage_cache<d3d11::geometry_shader> m_geometry;
    detail::shader_stage_cache<d3d11::hull_shader> m_hull;
    detail::shader_stage_cache<d3d11::pixel_shader> m_pixel;
    detail::shader_stage_cache<d3d11::vertex_shader> m_vertex;
};

}  // namespace zel::d3d11
