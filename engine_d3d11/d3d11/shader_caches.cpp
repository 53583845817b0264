#include "engine_d3d11/d3d11/shader_caches.hpp"

#include "engine_d3d11/d3d11/device_resources.hpp"

namespace zel::inline d3d11 {
namespace detail {

std::shared_ptr<const blob> blob_set::intern(const blob& b) {
    // A non-owning pointer to the caller's blob as the search key.
    const std::shared_ptr<const blob> key(std::shared_ptr<const blob>(), &b);
    if (auto found = m_read_only.find(key); found != m_read_only.end()) return *found;
    zel::light_mutex::scoped_lock lock(m_lock);
    if (auto found = m_writable.find(key); found != m_writable.end()) return *found;
    return *m_writable.insert(std::make_shared<const blob>(b)).first;
}

void blob_set::synchronize() {
    m_read_only.insert(m_writable.begin(), m_writable.end());
    m_writable.clear();
}

std::size_t blob_set::size() const {
    zel::light_mutex::scoped_lock lock(m_lock);
    return m_read_only.size() + m_writable.size();
}

}  // namespace detail

shader_caches::shader_caches(zel::symbol_table& symbols, shader_compiler& compiler,
                             const device_resources& resources)
    : m_symbols(symbols),
      m_resources(resources),
      m_compiler(compiler),
      m_compute(symbols, resources),
      m_domain(symbols, resources),
      m_geometry(symbols, resources),
      m_hull(symbols, resources),
      m_pixel(symbols, resources),
      m_vertex(symbols, resources) {}

std::shared_ptr<d3d11::geometry_shader> shader_caches::geometry_shader_with_stream_output(
    const blob& b, const stream_output_declaration& declaration) {
    return std::make_shared<d3d11::geometry_shader>(
        m_symbols, m_resources, m_geometry.blobs().intern(b), [&](const blob& interned) {
            return m_resources.create_geometry_shader_with_stream_output(
                interned.pointer(), interned.size(), declaration.entries.data(),
                static_cast<UINT>(declaration.entries.size()), declaration.strides.data(),
                static_cast<UINT>(declaration.strides.size()), declaration.rasterized_stream, nullptr);
        });
}

void shader_caches::synchronize() {
    m_compute.synchronize();
    m_domain.synchronize();
    m_geometry.synchronize();
    m_hull.synchronize();
    m_pixel.synchronize();
    m_vertex.synchronize();
}

}  // namespace zel::d3d11
