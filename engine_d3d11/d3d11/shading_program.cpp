#include "engine_d3d11/d3d11/shading_program.hpp"

#include <string>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/resource_factory.hpp"
#include "engine_d3d11/d3d11/shader_reflection.hpp"

namespace zel::inline d3d11 {

bool constant_buffer_layout_less::operator()(const constant_buffer_reflection& a,
                                             const constant_buffer_reflection& b) const {
    if (a.symbol().index() != b.symbol().index()) return a.symbol().index() < b.symbol().index();
    if (a.desc().Size != b.desc().Size) return a.desc().Size < b.desc().Size;
    const auto& va = a.variables();
    const auto& vb = b.variables();
    if (va.size() != vb.size()) return va.size() < vb.size();
    for (std::size_t i = 0; i < va.size(); ++i)
        if (va[i].symbol.index() != vb[i].symbol.index()) return va[i].symbol.index() < vb[i].symbol.index();
    return false;
}

inline namespace rendering {

shading_program::shading_program(const shader_set& shaders, const resource_factory& factory) : m_shaders(shaders) {
    auto gather = [&](const auto& shader) {
        if (!shader) return;
        const auto& reflection = *shader->data().reflection();
        auto& list = m_constant_buffers[static_cast<std::size_t>(std::decay_t<decltype(*shader)>::type)];
        if (reflection.constant_buffer_count() > constant_buffer_capacity)
            throw d3d11_error("Shader declares " + std::to_string(reflection.constant_buffer_count()) +
                              " constant buffers; a shading program stage holds at most " +
                              std::to_string(constant_buffer_capacity) + ".");
        for (std::size_t i = 0; i < reflection.constant_buffer_count(); ++i) {
            std::shared_ptr<const constant_buffer_reflection> layout = reflection.constant_buffer(i);
            auto found = m_by_layout.find(layout);
            if (found == m_by_layout.end()) {
                auto buffer = std::make_shared<basic_reflected_constant_buffer>(layout, factory.device_resources(),
                                                                                factory.symbols());
                found = m_by_layout.emplace(layout, std::move(buffer)).first;
            }
            list.push_back(found->second);
        }
    };
    // Vertex, geometry, hull, domain, pixel, compute: the first stage to
    // declare a layout makes its buffer.
    gather(m_shaders.vertex);
    gather(m_shaders.geometry);
    gather(m_shaders.hull);
    gather(m_shaders.domain);
    gather(m_shaders.pixel);
    gather(m_shaders.compute);
}

}  // namespace rendering

}  // namespace zel::d3d11
