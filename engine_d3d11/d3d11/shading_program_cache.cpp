#include "engine_d3d11/d3d11/shading_program_cache.hpp"

#include <functional>
#include <mutex>
#include <tuple>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/resource_factory.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/shading_program_builder.hpp"

namespace zel::inline d3d11 {

bool operator<(const shading_program_key& a, const shading_program_key& b) {
    const std::less<const hlsl_source*> less;
    const auto ids = [](const shading_program_key& k) {
        return std::array<const hlsl_source*, 4>{k.vertex.get(), k.hull.get(), k.domain.get(), k.pixel.get()};
    };
    const auto x = ids(a);
    const auto y = ids(b);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (less(x[i], y[i])) return true;
        if (less(y[i], x[i])) return false;
    }
    return false;
}

shading_program_cache::shading_program_cache(const resource_factory& factory) : m_factory(factory) {}

shading_program* shading_program_cache::get(const shading_program_key& key) {
    if (!key.vertex) throw d3d11_error("Shading program \"" + key.name + "\" has no vertex shader source.");
    if (auto found = m_read_only.find(key); found != m_read_only.end()) return found->second.get();
    std::lock_guard<zel::light_mutex> hold(m_lock);
    ++m_locked_lookups;
    if (auto found = m_writable.find(key); found != m_writable.end()) return found->second.get();
    auto program = build(key);
    return m_writable.emplace(key, std::move(program)).first->second.get();
}

std::shared_ptr<shading_program> shading_program_cache::build(const shading_program_key& key) const {
    const auto present = [](const std::shared_ptr<const hlsl_source>& s) { return s && !s->hlsl_text().empty(); };
    shading_program_builder builder(m_factory, key.name);
    builder.compile_vertex_shader("VS", key.vertex->hlsl_text());
    if (present(key.hull))
        builder.set_hull_shader(
            m_factory.compiler().compile_shader(key.hull->hlsl_text(), "HS", shader_type::hull, key.name));
    if (present(key.domain))
        builder.set_domain_shader(
            m_factory.compiler().compile_shader(key.domain->hlsl_text(), "DS", shader_type::domain, key.name));
    if (present(key.pixel)) builder.compile_pixel_shader("PS", key.pixel->hlsl_text());
    return builder.build();
}

void shading_program_cache::synchronize() {
    // An equal key already read-only keeps its program.
    for (auto& entry : m_writable) m_read_only.insert(entry);
    m_writable.clear();
}

}  // namespace zel::d3d11
